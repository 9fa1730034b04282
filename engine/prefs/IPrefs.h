#pragma once

#include <string_view>

namespace Engine::Prefs {

// A persistent store of 32-bit integers by text key. The game writes a value and flushes at once;
// a backend keeps reads fast (they never touch storage) and makes Flush a durable, atomic commit.
// Main thread only.
class IPrefs {
public:
    virtual ~IPrefs() = default;

    // The stored value, or defaultValue when the key has none.
    [[nodiscard]] virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    // Visible to reads at once; durable after the next successful Flush.
    virtual void SetInt(std::string_view key, int value) = 0;
    [[nodiscard]] virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Commits every change since the last successful Flush in one step: after a crash either all of
    // them are there or none. False when nothing could be made durable (the changes stay pending
    // and the next Flush tries again).
    virtual bool Flush() = 0;
};

} // namespace Engine::Prefs
