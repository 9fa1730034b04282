/*
 * Reads a JSON script of input events and turns it into the platform's InputScript. Two forms are
 * accepted: the platform's own is passed on to its parser, and the game's shorter list of pointer
 * and key events is converted here. Reader checks one event at a time and carries the last pointer
 * position from one to the next. Parsing stops at the first problem, which is reported with the
 * file name and the JSON path of the faulty value.
 */
#include "apps/quorvel/GameInput.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Quorvel::App {
namespace {

using Json = nlohmann::json;
using Engine::Platform::InputEventKind;
using Engine::Platform::InputScriptResult;
using Engine::Platform::ScriptedInputEvent;

// Each phrase carries its own article so that it fits straight after "found " in the messages
// below.
const char* JsonTypeName(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    case Json::value_t::number_float:
        return "a number";
    default:
        return "a value";
    }
}

// The platform's own form: {"events": [...]} or events that name their "type".
bool IsPlatformScript(const Json& document) {
    // An object goes to the platform's parser whatever it contains, so a wrong one is reported by
    // that parser.
    if (document.is_object()) return true;
    if (!document.is_array()) return false;
    for (const Json& event : document)
        if (event.is_object() && event.contains("type")) return true;
    // One event with a "type" is enough to choose the platform's form for the whole list. An empty
    // list has none and falls through to the game's form, where it gives a script without events.
    return false;
}

// Use one Reader per file and feed it the events in file order, because the remembered position
// depends on those before. It keeps only a view of the file name, so the name must outlive it.
class Reader {
public:
    explicit Reader(std::string_view file) : _file(file) {}
    const std::string& Error() const { return _error; }

    bool Event(const Json& event, const std::string& path, ScriptedInputEvent& out) {
        if (!event.is_object())
            return Fail(path, std::string("expected an event object, found ") + JsonTypeName(event));
        // Unknown fields are looked for first, so a misspelt "fram" is named itself and not
        // reported as a missing "frame".
        for (const auto& item : event.items()) {
            const std::string& key = item.key();
            if (key != "frame" && key != "pointer" && key != "x" && key != "y" && key != "key")
                return Fail(path + "/" + key, "unknown field (expected frame, pointer, x, y or key)");
        }
        const auto frame = event.find("frame");
        if (frame == event.end()) return Fail(path, "missing field \"frame\"");
        if (!frame->is_number_integer())
            return Fail(path + "/frame",
                        std::string("expected a frame number, found ") + JsonTypeName(*frame));
        // This also stops integers too large for a signed 64-bit number: 9223372036854775808 turns
        // negative in the conversion. A value such as 2.0 has already failed the integer test
        // above.
        if (frame->get<std::int64_t>() < 0)
            return Fail(path + "/frame", "expected a frame number of 0 or more");
        out.Frame = frame->get<std::int64_t>();

        const bool hasPointer = event.contains("pointer");
        const bool hasKey = event.contains("key");
        // Equal means both or neither, so this one test refuses an event with two actions as well
        // as one with none. It also ensures that the field looked up below exists, which the const
        // operator[] requires.
        if (hasPointer == hasKey) return Fail(path, "expected either \"pointer\" or \"key\"");
        if (hasKey) return Key(event["key"], path + "/key", out);
        return Pointer(event, path, out);
    }

private:
    // Returns false in every case, so a check can record its message and leave in one statement. A
    // result looks like: keys.json: /3/frame: expected a frame number of 0 or more.
    bool Fail(const std::string& path, const std::string& what) {
        _error = std::string(_file) + ": " + path + ": " + what;
        return false;
    }

    bool Key(const Json& key, const std::string& path, ScriptedInputEvent& out) {
        if (!key.is_string() || key.get<std::string>().empty())
            return Fail(path, std::string("expected a key name, found ") + JsonTypeName(key));
        out.Event.Kind = InputEventKind::Key;
        out.Event.Key = key.get<std::string>();
        return true;
    }

    // A missing coordinate is not an error here: `value` keeps what the caller put in, `present`
    // turns false, and Pointer decides whether that is allowed. False is returned only for a wrong
    // type or range.
    bool Coordinate(const Json& event, const std::string& path, const char* name, float& value,
                    bool& present) {
        const auto it = event.find(name);
        present = it != event.end();
        if (!present) return true;
        if (!it->is_number())
            return Fail(path + "/" + name, std::string("expected screen pixels, found ") + JsonTypeName(*it));
        const double pixels = it->get<double>();
        // Has to come before the cast, since converting a double beyond the float range is
        // undefined. 1e39 is refused here, the float limit being about 3.4e38.
        if (!std::isfinite(pixels) || std::abs(pixels) > std::numeric_limits<float>::max())
            return Fail(path + "/" + name, "expected screen pixels, found " + it->dump() + " (out of range)");
        value = static_cast<float>(pixels);
        return true;
    }

    bool Pointer(const Json& event, const std::string& path, ScriptedInputEvent& out) {
        const Json& action = event["pointer"];
        // An action that is not a string becomes an empty name, which matches no branch and so
        // ends in the error that states its type.
        const std::string name = action.is_string() ? action.get<std::string>() : std::string();
        if (name == "down") {
            out.Event.Kind = InputEventKind::TouchDown;
        } else if (name == "move") {
            out.Event.Kind = InputEventKind::TouchMove;
        } else if (name == "up") {
            out.Event.Kind = InputEventKind::TouchUp;
        } else {
            return Fail(path + "/pointer",
                        std::string("expected \"down\", \"move\" or \"up\", found ") +
                            (action.is_string() ? "\"" + name + "\"" : JsonTypeName(action)));
        }
        // Starting from the last position lets an "up" leave out either coordinate. After a move
        // to 150, 200, an "up" with only "y": 210 lands at 150, 210.
        Engine::Core::Vector2 position = _last;
        bool hasX = false;
        bool hasY = false;
        if (!Coordinate(event, path, "x", position.x, hasX) ||
            !Coordinate(event, path, "y", position.y, hasY))
            return false;
        // Without this a "down" or "move" with a missing coordinate would silently take it from
        // the event before.
        if (name != "up" && (!hasX || !hasY))
            return Fail(path, "a \"" + name + "\" event needs \"x\" and \"y\"");
        out.Event.Position = position;
        _last = position;
        return true;
    }

    std::string_view _file;
    std::string _error;
    Engine::Core::Vector2 _last;
};

} // namespace

// Malformed text does not throw out of here: the parse exception becomes result.Error. On any
// failure in the game's form, the events read so far are dropped and the script is left unset.
InputScriptResult ParseGameInput(std::string_view jsonText, std::string_view fileName) {
    InputScriptResult result;
    Json document;
    try {
        document = Json::parse(jsonText.begin(), jsonText.end());
    } catch (const Json::exception& error) {
        result.Error = Engine::Platform::InputScript::DescribeJsonFailure(error, jsonText, fileName);
        return result;
    }
    if (IsPlatformScript(document)) return Engine::Platform::InputScript::Parse(jsonText, fileName);
    if (!document.is_array()) {
        result.Error =
            std::string(fileName) + ": /: expected a list of events, found " + JsonTypeName(document);
        return result;
    }
    Reader reader(fileName);
    std::vector<ScriptedInputEvent> events;
    events.reserve(document.size());
    for (std::size_t i = 0; i < document.size(); ++i) {
        ScriptedInputEvent event;
        // The path is the event's index as a JSON pointer, "/0" for the first; Reader appends the
        // field name to it.
        std::string path(1, '/');
        path += std::to_string(i);
        if (!reader.Event(document[i], path, event)) {
            result.Error = reader.Error();
            return result;
        }
        events.push_back(std::move(event));
    }
    result.Script = Engine::Platform::InputScript(std::move(events));
    return result;
}

InputScriptResult LoadGameInput(const std::filesystem::path& path) {
    std::string text;
    InputScriptResult result;
    // ReadFile is given result.Error to fill, so on failure the result can be returned as it is.
    if (!Engine::Platform::InputScript::ReadFile(path, text, result.Error, "input file")) return result;
    return ParseGameInput(text, path.string());
}

} // namespace Quorvel::App
