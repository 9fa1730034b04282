#pragma once
// Recordings of a run (--record FILE) and their playback (--replay FILE). A recording holds what a
// run took from outside: the seed, the frame times (one fixed time, or every frame's), the screen
// size, the number of frames, and every input event the platform applied, the automatic player's
// included, in the input script's form:
//
//   {"recording": 1, "seed": 7, "fixedDt": 0.0167, "frameTimes": [], "frames": 7186,
//    "screen": "1280x720", "events": [{"frame": 3, "type": "down", "pointer": "touch", ...}]}
//
// Played back, the run makes the same frames from the same state, so its report's "stateHash" is
// the same on the same build. A run starts from the saved round in its data folder: a replay uses
// a fresh folder unless --data names one.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/InputRecorder.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/ScreenSize.h"
#include "engine/scene/Runtime.h"

namespace Quorvel::App {

struct Recording {
    static constexpr int Version = 1;
    std::uint32_t Seed = 0;
    std::optional<double> FixedDt;  // every frame's time when set, else FrameTimes
    std::vector<double> FrameTimes; // seconds of each frame, in order
    std::int64_t Frames = 0;
    Engine::Platform::ScreenSize Screen;
    Engine::Platform::InputScript Events;
};

struct [[nodiscard]] RecordingResult {
    std::optional<Recording> Value;
    std::string Error; // "<file>: <json path>: <what was expected>"
};

std::string RecordingJson(const Recording& header, const Engine::Platform::InputRecorder& input);
// `fileName` only names the source in error messages.
RecordingResult ParseRecording(std::string_view jsonText, std::string_view fileName);
RecordingResult LoadRecording(const std::filesystem::path& path);

// A new empty folder under the system's temporary folder, removed with everything in it on
// destruction.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Every alive entity's components in the game's ECS world and every scene object's name, activity,
// layer, parent and local pose. Instance ids and entity ids stand for identities, never addresses.
std::uint64_t StateHash(Engine::Scene::Runtime& runtime);

} // namespace Quorvel::App
