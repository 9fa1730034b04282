#include "engine/scene/Json.h"

#include <algorithm>
#include <functional>
#include <unordered_set>
#include <vector>

#include "engine/core/Log.h"

namespace Engine::Scene {

// ---- Problems (declared in DocumentResult.h; kept here beside the other message helpers) ----

std::string DocumentProblem::ToString() const {
    return File + ": " + (Pointer.empty() ? std::string("/") : Pointer) + ": " + Message;
}

void LogProblems(const DocumentProblems& problems) {
    for (const DocumentProblem& problem : problems) {
        Core::Log::Error(problem.ToString());
    }
}

std::string ProblemText(const DocumentProblems& problems) {
    std::string text;
    for (const DocumentProblem& problem : problems) {
        if (!text.empty()) {
            text += '\n';
        }
        text += problem.ToString();
    }
    return text;
}

// ---- Pointers and descriptions ----

namespace JsonPointer {

std::string Key(std::string_view parent, std::string_view key) {
    std::string pointer(parent);
    pointer += '/';
    for (char c : key) {
        if (c == '~') {
            pointer += "~0";
        } else if (c == '/') {
            pointer += "~1";
        } else {
            pointer += c;
        }
    }
    return pointer;
}

std::string Index(std::string_view parent, std::size_t index) {
    std::string pointer(parent);
    pointer += '/';
    pointer += std::to_string(index);
    return pointer;
}

} // namespace JsonPointer

std::string DescribeJson(const Json& value) {
    constexpr std::size_t MaxShown = 40;
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return value.get<bool>() ? "bool true" : "bool false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "number " + value.dump();
    case Json::value_t::string: {
        const auto& text = value.get_ref<const std::string&>();
        if (text.size() <= MaxShown) {
            return "string \"" + text + "\"";
        }
        return "string \"" + text.substr(0, MaxShown) + "...\"";
    }
    case Json::value_t::array:
        return "array of " + std::to_string(value.size());
    case Json::value_t::object:
        return "object";
    default:
        return "binary data";
    }
}

// ---- Parsing ----

namespace {

// Tracks where the parser is, to name the place of a repeated key.
class DuplicateKeyWatch {
public:
    DuplicateKeyWatch(const std::string& file, DocumentProblems& problems)
        : _file(file), _problems(problems) {}

    bool operator()(int /*depth*/, Json::parse_event_t event, Json& parsed) {
        using Event = Json::parse_event_t;
        switch (event) {
        case Event::object_start:
        case Event::array_start:
            _frames.push_back({event == Event::array_start, 0, ChildPointer(), {}, {}});
            break;
        case Event::object_end:
        case Event::array_end:
            if (!_frames.empty()) {
                _frames.pop_back();
            }
            break;
        case Event::key: {
            if (_frames.empty() || !parsed.is_string()) {
                break;
            }
            Frame& frame = _frames.back();
            frame.Key = parsed.get<std::string>();
            if (!frame.Keys.insert(frame.Key).second) {
                _problems.push_back({_file, JsonPointer::Key(frame.Pointer, frame.Key),
                                     "the key \"" + frame.Key + "\" is written twice in this object"});
            }
            break;
        }
        case Event::value:
            if (!_frames.empty() && _frames.back().IsArray) {
                ++_frames.back().NextIndex;
            }
            break;
        }
        return true;
    }

private:
    struct Frame {
        bool IsArray = false;
        std::size_t NextIndex = 0;
        std::string Pointer;
        std::string Key;
        std::unordered_set<std::string> Keys;
    };

    std::string ChildPointer() {
        if (_frames.empty()) {
            return {};
        }
        Frame& parent = _frames.back();
        if (parent.IsArray) {
            return JsonPointer::Index(parent.Pointer, parent.NextIndex++);
        }
        return JsonPointer::Key(parent.Pointer, parent.Key);
    }

    const std::string& _file;
    DocumentProblems& _problems;
    std::vector<Frame> _frames;
};

// Line and column of the parser's error position (byte counts from 1, as the parser reports it).
void LineAndColumn(std::string_view text, std::size_t byte, std::size_t& line, std::size_t& column) {
    line = 1;
    column = 1;
    const std::size_t end = byte == 0 ? 0 : std::min(byte - 1, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

// The parser's message without its exception prefix and its own position.
std::string ParserReason(const std::string& what) {
    std::size_t start = what.find("] ");
    start = start == std::string::npos ? 0 : start + 2;
    if (what.compare(start, 11, "parse error") == 0) {
        const std::size_t colon = what.find(": ", start);
        if (colon != std::string::npos) {
            return what.substr(colon + 2);
        }
    }
    return what.substr(start);
}

} // namespace

DocumentResult<Json> ParseJson(std::string_view text, const std::string& file) {
    DocumentProblems problems;
    DuplicateKeyWatch watch(file, problems);
    Json document;
    try {
        document = Json::parse(text.begin(), text.end(), std::ref(watch), /*allow_exceptions*/ true,
                               /*ignore_comments*/ true);
    } catch (const nlohmann::json::parse_error& error) {
        std::size_t line = 0;
        std::size_t column = 0;
        LineAndColumn(text, error.byte, line, column);
        return DocumentProblems{{file, "",
                                 "JSON syntax error at line " + std::to_string(line) + ", column " +
                                     std::to_string(column) + ": " + ParserReason(error.what())}};
    } catch (const nlohmann::json::exception& error) {
        // Number overflow and the like: the parser gives no position for these.
        return DocumentProblems{{file, "", "JSON error: " + ParserReason(error.what())}};
    }
    if (!problems.empty()) {
        return problems;
    }
    return document;
}

} // namespace Engine::Scene
