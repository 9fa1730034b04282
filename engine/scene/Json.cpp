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

// Builds the document from the parser's events (as the library's own builder does) and notes keys
// written twice in one object, which the library would silently collapse to the last. The pointer
// of a repeat is spelled out only when one is found: this runs for every value of every document.
class TreeBuilder final : public nlohmann::json_sax<Json> {
public:
    TreeBuilder(Json& root, const std::string& file, DocumentProblems& problems)
        : _root(root), _file(file), _problems(problems) {}

    bool null() override { return Add(nullptr) != nullptr; }
    bool boolean(bool value) override { return Add(value) != nullptr; }
    bool number_integer(number_integer_t value) override { return Add(value) != nullptr; }
    bool number_unsigned(number_unsigned_t value) override { return Add(value) != nullptr; }
    bool number_float(number_float_t value, const string_t&) override { return Add(value) != nullptr; }
    bool string(string_t& value) override { return Add(std::move(value)) != nullptr; }
    bool binary(binary_t& value) override { return Add(Json::binary(std::move(value))) != nullptr; }

    bool start_object(std::size_t) override { return Open(Json::object(), false); }
    bool start_array(std::size_t) override { return Open(Json::array(), true); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    // Constant time per key (a hash set of the object's keys so far), so an object of n keys costs
    // n, not n squared: both the repeat test and the insertion avoid a scan of the members.
    bool key(string_t& key) override {
        Frame& frame = _frames[_depth - 1];
        frame.Key = key;
        if (!frame.Keys.insert(key).second) {
            _problems.push_back({_file, Pointer(), "the key \"" + key + "\" is written twice in this object"});
            _member = &(*frame.Value)[key]; // the last one wins, as the library would have it
            return true;
        }
        // A new key: appended as the ordered object's own insertion would, without its search.
        auto& members = static_cast<Json::object_t::Container&>(frame.Value->get_ref<Json::object_t&>());
        members.emplace_back(key, Json());
        _member = &members.back().second;
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) override {
        ErrorPosition = position;
        ErrorText = error.what();
        IsSyntaxError = error.id >= 100 && error.id < 200;
        return false;
    }

    std::size_t ErrorPosition = 0;
    std::string ErrorText;
    bool IsSyntaxError = false;

private:
    struct Frame {
        Json* Value = nullptr;
        bool IsArray = false;
        std::size_t Count = 0; // elements of an array so far
        std::string Key;       // the member being read, in an object
        std::unordered_set<std::string> Keys;
    };

    template <class V> Json* Add(V&& value) {
        if (_depth == 0) {
            _root = Json(std::forward<V>(value));
            return &_root;
        }
        Frame& frame = _frames[_depth - 1];
        if (frame.IsArray) {
            ++frame.Count;
            frame.Value->push_back(Json(std::forward<V>(value)));
            return &frame.Value->back();
        }
        *_member = Json(std::forward<V>(value));
        return _member;
    }

    bool Open(Json container, bool isArray) {
        Json* value = Add(std::move(container));
        // Frames are reused from one container to the next: no allocation once warm.
        if (_depth == _frames.size()) {
            _frames.emplace_back();
        }
        Frame& frame = _frames[_depth++];
        frame.Value = value;
        frame.IsArray = isArray;
        frame.Count = 0;
        frame.Keys.clear();
        return true;
    }

    bool Close() {
        if (_depth > 0) {
            --_depth;
        }
        return true;
    }

    std::string Pointer() const {
        std::string pointer;
        for (std::size_t i = 0; i < _depth; ++i) {
            const Frame& frame = _frames[i];
            pointer = frame.IsArray ? JsonPointer::Index(pointer, frame.Count - 1) : JsonPointer::Key(pointer, frame.Key);
        }
        return pointer;
    }

    Json& _root;
    const std::string& _file;
    DocumentProblems& _problems;
    std::vector<Frame> _frames;
    std::size_t _depth = 0;
    Json* _member = nullptr;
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
    Json document;
    TreeBuilder builder(document, file, problems);
    const bool parsed = Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                                        /*strict*/ true, /*ignore_comments*/ true);
    if (!parsed) {
        if (!builder.IsSyntaxError) {
            // Number overflow and the like: the parser's position is still where it stopped.
            return DocumentProblems{{file, "", "JSON error: " + ParserReason(builder.ErrorText)}};
        }
        std::size_t line = 0;
        std::size_t column = 0;
        LineAndColumn(text, builder.ErrorPosition, line, column);
        return DocumentProblems{{file, "",
                                 "JSON syntax error at line " + std::to_string(line) + ", column " +
                                     std::to_string(column) + ": " + ParserReason(builder.ErrorText)}};
    }
    if (!problems.empty()) {
        return problems;
    }
    return document;
}

} // namespace Engine::Scene
