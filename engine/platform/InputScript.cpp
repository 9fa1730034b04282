/*
 * Reads a list of timed input events from JSON and hands them out frame by frame. Load reads the
 * file and passes its text to Parse, which checks each event through Parser and stops at the first
 * error, so a script is either complete or not produced. The constructor sorts the events by
 * frame, and Play depends on that order as it moves a cursor through them. Errors are returned as
 * text that starts with the file name and says where the trouble is.
 */
#include "engine/platform/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/platform/InputMapper.h"

namespace Engine::Platform {

namespace {

using Json = nlohmann::json;

// Integers and floats get different names, so a frame of 1.5 reads as "expected an integer, found
// number".
const char* JsonTypeName(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "boolean";
    case Json::value_t::string:
        return "string";
    case Json::value_t::array:
        return "array";
    case Json::value_t::object:
        return "object";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "integer";
    case Json::value_t::number_float:
        return "number";
    default:
        return "value";
    }
}

// Holds the message of the failure that stopped the parse. The methods return false once Fail has
// set it, and callers pass that false straight up, so the message is not overwritten.
struct Parser {
    std::string_view File;
    std::string Error;

    bool Fail(const std::string& path, const std::string& what) {
        Error = std::string(File) + ": " + path + ": " + what;
        return false;
    }
    bool Expect(const Json& value, const std::string& path, bool ok, const char* expected) {
        if (ok) return true;
        return Fail(path, std::string("expected ") + expected + ", found " + JsonTypeName(value));
    }

    // A missing field is a success: present stays false and out keeps the value the caller put
    // there, which is how an omitted coordinate falls back to the previous one.
    bool ReadNumber(const Json& event, const std::string& path, const char* key, float& out, bool& present) {
        present = false;
        const auto it = event.find(key);
        if (it == event.end()) return true;
        if (!Expect(*it, path + "/" + key, it->is_number(), "a number")) return false;
        const double value = it->get<double>();
        // Tested as a double before narrowing: 1e39 is finite but above the largest float, about
        // 3.4e38, and converting it would be undefined.
        if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max())
            return Fail(path + "/" + key,
                        "expected a number of pixels, found " + it->dump() + " (out of range)");
        out = static_cast<float>(value);
        present = true;
        return true;
    }

    bool ReadEvent(const Json& event, const std::string& path, Core::Vector2& lastPosition,
                   ScriptedInputEvent& out) {
        if (!Expect(event, path, event.is_object(), "an object")) return false;
        for (const auto& [key, value] : event.items()) {
            // Unknown fields are errors, so a misspelt name is reported instead of being silently
            // ignored.
            static const char* known[] = {"frame", "type", "x", "y", "key", "pointer", "finger"};
            if (std::find(std::begin(known), std::end(known), key) == std::end(known))
                return Fail(path + "/" + key,
                            "unknown field (expected frame, type, x, y, key, pointer or finger)");
            (void)value;
        }
        const auto frame = event.find("frame");
        if (frame == event.end()) return Fail(path, "missing field \"frame\"");
        if (!Expect(*frame, path + "/frame", frame->is_number_integer(), "an integer")) return false;
        // An unsigned value above the signed 64-bit maximum turns negative in this conversion, so
        // it is refused here as well.
        if (frame->get<std::int64_t>() < 0) return Fail(path + "/frame", "expected a frame number >= 0");
        out.Frame = frame->get<std::int64_t>();

        const auto type = event.find("type");
        if (type == event.end()) return Fail(path, "missing field \"type\"");
        if (!Expect(*type, path + "/type", type->is_string(), "a string")) return false;
        const std::string kind = type->get<std::string>();

        // Without a "pointer" field the event is a touch.
        bool mouse = false;
        if (const auto pointer = event.find("pointer"); pointer != event.end()) {
            if (!Expect(*pointer, path + "/pointer", pointer->is_string(), "a string")) return false;
            const std::string name = pointer->get<std::string>();
            if (name != "touch" && name != "mouse")
                return Fail(path + "/pointer", "expected \"touch\" or \"mouse\", found \"" + name + "\"");
            mouse = name == "mouse";
        }
        if (const auto finger = event.find("finger"); finger != event.end()) {
            if (!Expect(*finger, path + "/finger", finger->is_number_integer(), "an integer")) return false;
            out.Event.FingerId = finger->get<std::int64_t>();
        }

        // Starts from the previous event's position. After a down at (100, 50), an "up" with only
        // x = 120 lifts at (120, 50), and one with neither coordinate lifts at (100, 50).
        Core::Vector2 position = lastPosition;
        bool hasX = false;
        bool hasY = false;
        if (!ReadNumber(event, path, "x", position.x, hasX)) return false;
        if (!ReadNumber(event, path, "y", position.y, hasY)) return false;

        InputEvent& e = out.Event;
        if (kind == "down" || kind == "move") {
            if (!hasX || !hasY) return Fail(path, "a \"" + kind + "\" event needs \"x\" and \"y\"");
        }
        if (kind == "down") {
            e.Kind = mouse ? InputEventKind::MouseDown : InputEventKind::TouchDown;
        } else if (kind == "move") {
            e.Kind = mouse ? InputEventKind::MouseMove : InputEventKind::TouchMove;
        } else if (kind == "up") {
            e.Kind = mouse ? InputEventKind::MouseUp : InputEventKind::TouchUp;
        } else if (kind == "cancel") {
            if (mouse) return Fail(path + "/type", "\"cancel\" applies to touches only");
            e.Kind = InputEventKind::TouchCancel;
        } else if (kind == "key") {
            const auto key = event.find("key");
            if (key == event.end()) return Fail(path, "a \"key\" event needs \"key\"");
            if (!Expect(*key, path + "/key", key->is_string() && !key->get<std::string>().empty(),
                        "a key name"))
                return false;
            e.Kind = InputEventKind::Key;
            e.Key = key->get<std::string>();
        } else if (kind == "focus-lost") {
            e.Kind = InputEventKind::FocusLost;
        } else if (kind == "focus-gained") {
            e.Kind = InputEventKind::FocusGained;
        } else if (kind == "background") {
            e.Kind = InputEventKind::EnterBackground;
        } else if (kind == "foreground") {
            e.Kind = InputEventKind::EnterForeground;
        } else if (kind == "quit") {
            e.Kind = InputEventKind::Quit;
        } else {
            return Fail(path + "/type", "unknown event type \"" + kind +
                                            "\" (expected down, move, up, cancel, key, focus-lost, "
                                            "focus-gained, background, foreground or quit)");
        }
        e.Position = position;
        // Done for each kind of event, so coordinates given on a "key" event also become the
        // fallback for the next one.
        lastPosition = position;
        return true;
    }
};

} // namespace

// The sort must be stable: a down and an up in the same frame have to keep their order, or the up
// would come first and be ignored.
InputScript::InputScript(std::vector<ScriptedInputEvent> events) : _events(std::move(events)) {
    std::stable_sort(
        _events.begin(), _events.end(),
        [](const ScriptedInputEvent& a, const ScriptedInputEvent& b) { return a.Frame < b.Frame; });
}

// Accepts either a bare array or an object with an "events" array. The path follows the form used,
// so the first event is /0 in one and /events/0 in the other.
InputScriptResult InputScript::Parse(std::string_view jsonText, std::string_view fileName) {
    InputScriptResult result;
    Json document;
    try {
        document = Json::parse(jsonText.begin(), jsonText.end());
    } catch (const Json::exception& error) {
        result.Error = DescribeJsonFailure(error, jsonText, fileName);
        return result;
    }
    Parser parser{fileName, {}};
    const Json* list = &document;
    std::string path;
    if (document.is_object()) {
        const auto events = document.find("events");
        if (events == document.end()) {
            result.Error = std::string(fileName) + ": /: missing field \"events\"";
            return result;
        }
        list = &*events;
        path = "/events";
    }
    if (!list->is_array()) {
        // Called with false only to build the usual "expected, found" message.
        parser.Expect(*list, path.empty() ? "/" : path, false, "an array of events");
        result.Error = parser.Error;
        return result;
    }
    std::vector<ScriptedInputEvent> events;
    events.reserve(list->size());
    // Carried from event to event in the order of the text, before the constructor sorts by frame.
    Core::Vector2 lastPosition;
    for (std::size_t i = 0; i < list->size(); ++i) {
        ScriptedInputEvent event;
        if (!parser.ReadEvent((*list)[i], path + "/" + std::to_string(i), lastPosition, event)) {
            result.Error = parser.Error;
            return result;
        }
        events.push_back(std::move(event));
    }
    result.Script = InputScript(std::move(events));
    return result;
}

InputScriptResult InputScript::Load(const std::filesystem::path& path) {
    std::string text;
    InputScriptResult result;
    if (!ReadFile(path, text, result.Error)) return result;
    return Parse(text, path.string());
}

bool InputScript::ReadFile(const std::filesystem::path& path, std::string& text, std::string& error,
                           std::string_view noun) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.string() + ": cannot open the " + std::string(noun);
        return false;
    }
    // Chunked, whatever the file claims to be: a pipe or a device has no size to ask for.
    text.clear();
    char chunk[64 * 1024];
    // The last read usually comes up short and fails, yet gcount still tells how much arrived. A
    // file of 100,000 bytes gives 65,536, then 34,464 from a failed read, and then 0, which ends
    // the loop.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        // Checked after each chunk, so an endless source is stopped at most one chunk past the
        // limit.
        if (text.size() > MaxFileBytes) {
            error = path.string() + ": larger than " + std::to_string(MaxFileBytes >> 20) + " MB; an " +
                    std::string(noun) + " is a list of events";
            text.clear();
            return false;
        }
    }
    // Reaching the end of the file does not set the bad state; a real read error does. The part
    // already read stays in text.
    if (in.bad()) {
        error = path.string() + ": cannot read the " + std::string(noun);
        return false;
    }
    return true;
}

std::string InputScript::DescribeJsonFailure(const std::exception& failure, std::string_view jsonText,
                                             std::string_view fileName) {
    // A syntax error knows its byte (1-based: where reading stopped); a number too large for a
    // double (1e400) only its text.
    std::size_t byte = std::string_view::npos;
    std::string what = failure.what();
    if (const auto* parse = dynamic_cast<const Json::parse_error*>(&failure)) {
        // Made 0-based for the searches below; a reported 0 stays at the start.
        byte = parse->byte > 0 ? parse->byte - 1 : 0;
    } else if (const auto open = what.find('\''), close = what.rfind('\'');
               open != std::string::npos && close > open) {
        // Looks for the number quoted in the message in the text itself. If it is not found, byte
        // is npos and the message carries no place.
        byte = jsonText.find(std::string_view(what).substr(open + 1, close - open - 1));
    }
    // Cuts the library's "[json.exception...] " prefix, leaving the readable part.
    if (const auto bracket = what.find("] ");
        what.rfind("[json.exception.", 0) == 0 && bracket != std::string::npos)
        what.erase(0, bracket + 2);
    if (what.rfind("parse error", 0) == 0) // "parse error at line 1, column 12: ": said below
        if (const auto colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
    std::string place;
    // A byte equal to the size is allowed, since text that breaks off fails at its very end.
    if (byte != std::string_view::npos && byte <= jsonText.size()) {
        const std::string_view before = jsonText.substr(0, byte);
        const std::size_t line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
        const std::size_t lineStart = before.rfind('\n');
        const std::size_t column = byte - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
        place = " at byte " + std::to_string(byte + 1) + " (line " + std::to_string(line) + ", column " +
                std::to_string(column) + ")";
    }
    return std::string(fileName) + ": invalid JSON" + place + ": " + what;
}

// Delivers what is due up to and including this frame, so events of skipped frames arrive late
// rather than being lost. The cursor only moves forward, and an earlier frame number replays
// nothing. It advances after apply returns, so apply must not call Play on the same script.
void InputScript::Play(std::int64_t frame, const std::function<void(const InputEvent&)>& apply) {
    while (_cursor < _events.size() && _events[_cursor].Frame <= frame) {
        apply(_events[_cursor].Event);
        ++_cursor;
    }
}

// Does not call BeginFrame, which would clear the edges of events already applied this frame; that
// stays with the caller.
void InputScript::Play(std::int64_t frame, InputMapper& mapper) {
    Play(frame, [&mapper](const InputEvent& event) { mapper.Apply(event); });
}

} // namespace Engine::Platform
