/*
 * Routes each log line to one process-wide sink, which is standard error unless SetSink replaced
 * it. The three level functions go through Write, which looks up the current sink on every call,
 * so a replacement applies from the next line. ScopedLogCapture installs itself as the sink and
 * keeps the lines in memory instead of passing them on.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace Engine::Core {

namespace {

// Not owned: an installed sink must stay alive until another replaces it.
ILogSink* currentSink = nullptr; // nullptr: the default sink

} // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    // Reached only by a value outside the named levels.
    return "log";
}

void StderrLogSink::Write(LogLevel level, std::string_view text, std::string_view context) {
    if (level < _minimumLevel) return;
    const std::string_view name = LogLevelName(level);
    // Views are not terminated; %.*s prints exactly their bytes and never interprets them.
    if (context.empty()) {
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(name.size()), name.data(),
                     static_cast<int>(text.size()), text.data());
    } else {
        std::fprintf(stderr, "%.*s: %.*s [%.*s]\n", static_cast<int>(name.size()), name.data(),
                     static_cast<int>(text.size()), text.data(), static_cast<int>(context.size()),
                     context.data());
    }
}

void Log::Info(std::string_view text, std::string_view context) { Write(LogLevel::Info, text, context); }
void Log::Warning(std::string_view text, std::string_view context) { Write(LogLevel::Warning, text, context); }
void Log::Error(std::string_view text, std::string_view context) { Write(LogLevel::Error, text, context); }

void Log::Write(LogLevel level, std::string_view text, std::string_view context) {
    CurrentSink().Write(level, text, context);
}

ILogSink* Log::SetSink(ILogSink* sink) {
    // Never null: with no sink installed this is the default one, so a caller can hand the result
    // back later to restore it.
    ILogSink* previous = &CurrentSink();
    currentSink = sink;
    return previous;
}

ILogSink& Log::CurrentSink() { return currentSink ? *currentSink : DefaultSink(); }

StderrLogSink& Log::DefaultSink() {
    // Built on first use, so logging from another file's static initialiser works.
    static StderrLogSink sink;
    return sink;
}

ScopedLogCapture::ScopedLogCapture() : _previous(Log::SetSink(this)) {}

// Nested captures must end in reverse order. If the outer one went first, the inner one would
// later reinstate a pointer to a destroyed sink.
ScopedLogCapture::~ScopedLogCapture() { Log::SetSink(_previous); }

void ScopedLogCapture::Write(LogLevel level, std::string_view text, std::string_view context) {
    // Copies the text, since the viewed characters may be gone after the call.
    _lines.push_back(Line{level, std::string(text), std::string(context)});
}

std::size_t ScopedLogCapture::Count(LogLevel level) const {
    std::size_t count = 0;
    for (const Line& line : _lines) count += line.Level == level ? 1 : 0;
    return count;
}

bool ScopedLogCapture::Contains(std::string_view text) const {
    for (const Line& line : _lines) {
        // An empty text is found in every line, so it matches as soon as one line is captured.
        if (line.Text.find(text) != std::string::npos) return true;
    }
    return false;
}

bool ScopedLogCapture::Contains(LogLevel level, std::string_view text) const {
    for (const Line& line : _lines) {
        if (line.Level == level && line.Text.find(text) != std::string::npos) return true;
    }
    return false;
}

} // namespace Engine::Core
