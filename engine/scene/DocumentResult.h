#pragma once
// Problems found in content documents and the result type of every loader.
//
// A problem names the file, the JSON pointer inside it and what was expected versus found:
//   assets/levels/a.json: /objects/3/components/0/Speed: expected float, found string "fast"
// A document with any problem does not load; the caller logs the problems (LogProblems) and goes on.

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Engine::Scene {

struct DocumentProblem {
    std::string File;    // as shown to people: the asset folder joined with the document's path
    std::string Pointer; // JSON pointer inside the document; empty for the document as a whole
    std::string Message;

    // "file: /pointer: message" (the whole document shows as "/").
    std::string ToString() const;
    bool operator==(const DocumentProblem&) const = default;
};

using DocumentProblems = std::vector<DocumentProblem>;

// Writes every problem as one error line of the engine log.
void LogProblems(const DocumentProblems& problems);
// One problem per line.
std::string ProblemText(const DocumentProblems& problems);

template <class T> class [[nodiscard]] DocumentResult {
public:
    DocumentResult(T value) : _value(std::move(value)) {}
    // A failure; `problems` must not be empty.
    DocumentResult(DocumentProblems problems) : _problems(std::move(problems)) {
        if (_problems.empty()) {
            _problems.push_back({"", "", "failed without a problem report"});
        }
    }

    bool Ok() const { return _value.has_value(); }
    explicit operator bool() const { return Ok(); }

    // Only on success; calling it on a failure is a programmer's mistake and aborts.
    T& Value() & { return Check(), *_value; }
    const T& Value() const& { return Check(), *_value; }
    T&& Value() && { return Check(), std::move(*_value); }

    const DocumentProblems& Problems() const { return _problems; }
    DocumentProblems TakeProblems() { return std::move(_problems); }
    void LogProblems() const { ::Engine::Scene::LogProblems(_problems); }

private:
    void Check() const {
        if (!_value.has_value()) {
            ::Engine::Scene::LogProblems(_problems);
            std::abort(); // Value() of a failed result: test Ok() first
        }
    }

    std::optional<T> _value;
    DocumentProblems _problems;
};

} // namespace Engine::Scene
