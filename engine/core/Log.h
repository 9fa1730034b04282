#pragma once
// Engine log: warning and error lines (info when enabled) to a replaceable sink. Text is passed
// through verbatim, rich-text colour tags included ("<color=darkblue>LevelSpawner:</color> ...").
// Main thread only: the sink pointer and the minimum level are plain globals, unsynchronised.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Core {

enum class LogLevel { Info, Warning, Error };

// "info", "warning" or "error".
std::string_view LogLevelName(LogLevel level);

class ILogSink {
public:
    virtual ~ILogSink() = default;
    // `context` names the object the line is about (a scene object, a behaviour); empty when none.
    virtual void Write(LogLevel level, std::string_view text, std::string_view context) = 0;
};

// Writes "warning: <text>" (plus " [<context>]" when there is one) to stderr, skipping lines
// below its minimum level (Warning unless changed).
class StderrLogSink final : public ILogSink {
public:
    void Write(LogLevel level, std::string_view text, std::string_view context) override;
    LogLevel MinimumLevel() const { return _minimumLevel; }
    void SetMinimumLevel(LogLevel level) { _minimumLevel = level; }

private:
    LogLevel _minimumLevel = LogLevel::Warning;
};

class Log {
public:
    static void Info(std::string_view text, std::string_view context = {});
    static void Warning(std::string_view text, std::string_view context = {});
    static void Error(std::string_view text, std::string_view context = {});
    static void Write(LogLevel level, std::string_view text, std::string_view context = {});

    // Installs `sink` (not owned; it must outlive its installation) and returns the one it replaces.
    // nullptr restores the default stderr sink.
    static ILogSink* SetSink(ILogSink* sink);
    static ILogSink& CurrentSink();
    static StderrLogSink& DefaultSink();

    // Minimum level of the default sink; installed sinks see every line.
    static void SetMinimumLevel(LogLevel level) { DefaultSink().SetMinimumLevel(level); }
    static LogLevel MinimumLevel() { return DefaultSink().MinimumLevel(); }
};

// Test helper: records every line written while it lives, then puts the previous sink back.
// Captures nest; the innermost one records.
class ScopedLogCapture final : public ILogSink {
public:
    struct Line {
        LogLevel Level;
        std::string Text;
        std::string Context;
    };

    ScopedLogCapture();
    ~ScopedLogCapture() override;
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    void Write(LogLevel level, std::string_view text, std::string_view context) override;

    const std::vector<Line>& Lines() const { return _lines; }
    std::size_t Count(LogLevel level) const;
    // True if any recorded line's text contains `text` as a substring.
    bool Contains(std::string_view text) const;
    // Same, limited to lines of `level`.
    bool Contains(LogLevel level, std::string_view text) const;
    void Clear() { _lines.clear(); }

private:
    std::vector<Line> _lines;
    ILogSink* _previous = nullptr;
};

} // namespace Engine::Core
