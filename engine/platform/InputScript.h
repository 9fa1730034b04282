#pragma once
// Scripted input: pointer and key events by frame, for tests, demos and headless runs. Fed through
// the same InputMapper as real events, so everything above sees a real pointer.
//
// A JSON document, either an array of events or {"events": [...]}:
//   {"events": [
//     {"frame": 10, "type": "down", "x": 640, "y": 200},   // pixels, origin bottom-left
//     {"frame": 12, "type": "move", "x": 700, "y": 220},
//     {"frame": 40, "type": "up"},                          // x, y optional: the last position
//     {"frame": 41, "type": "key", "key": "S"}
//   ]}
// Types: down, move, up, cancel (pointer; "pointer": "touch" (default) or "mouse"), key,
// focus-lost, focus-gained, background, foreground, quit. Frame 0 is the first frame polled.
// Events keep their order within a frame; frames may be listed in any order.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/InputEvent.h"

namespace Engine::Platform {

class InputMapper;

struct ScriptedInputEvent {
    std::int64_t Frame = 0;
    InputEvent Event;
};

struct InputScriptResult;

class InputScript {
public:
    InputScript() = default;
    explicit InputScript(std::vector<ScriptedInputEvent> events);

    // Scripts are a few events a frame: anything larger is a wrong file (or a device such as
    // /dev/zero) and is refused before it fills the memory.
    static constexpr std::size_t MaxFileBytes = 16u << 20;

    // `fileName` only names the source in error messages. Every failure is an Error naming the
    // file and the place (byte, line and column, or the event's JSON pointer); nothing throws.
    static InputScriptResult Parse(std::string_view jsonText, std::string_view fileName);
    static InputScriptResult Load(const std::filesystem::path& path);

    // Reads at most MaxFileBytes of `path` into `text`; false with `error` ("file: ...") when it
    // cannot be read or is larger.
    // `noun` names the file in messages ("cannot open the input script").
    static bool ReadFile(const std::filesystem::path& path, std::string& text, std::string& error,
                         std::string_view noun = "input script");
    // "file: invalid JSON at byte B (line L, column C): ..." for an exception of the JSON parser
    // (a syntax error, or a number that does not fit a double).
    static std::string DescribeJsonFailure(const std::exception& failure, std::string_view jsonText,
                                           std::string_view fileName);

    // Sorted by frame, stable.
    const std::vector<ScriptedInputEvent>& Events() const { return _events; }
    // The last frame with an event; -1 when empty.
    std::int64_t LastFrame() const { return _events.empty() ? -1 : _events.back().Frame; }

    // Hands every event of `frame` (and of earlier frames not yet played) to `apply`, in order.
    // Frames must be played in increasing order: a cursor walks the list, so a skipped frame's
    // events are played late, never lost.
    void Play(std::int64_t frame, const std::function<void(const InputEvent&)>& apply);
    void Play(std::int64_t frame, InputMapper& mapper);
    // Events not yet played.
    std::size_t Remaining() const { return _events.size() - _cursor; }

private:
    std::vector<ScriptedInputEvent> _events;
    std::size_t _cursor = 0;
};

struct [[nodiscard]] InputScriptResult {
    std::optional<InputScript> Script; // empty on error
    std::string Error;                 // "<file>: <json path>: <what was expected>"
};

} // namespace Engine::Platform
