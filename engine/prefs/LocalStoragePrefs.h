#pragma once

#include "engine/prefs/IPrefs.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Prefs {

// IPrefs on the page's localStorage (the browser build): one storage item per key, named
// "<folder>/<key>", its value the integer in decimal. localStorage is synchronous and the browser
// keeps it across reloads and restarts, so a Flush that returned true is durable; a Flush writes
// all its changes in one go and, when the storage refuses one (quota, private mode), puts back
// the items it had already written and returns false (the changes stay pending).
//
// Reads come from an in-memory copy loaded at open. An item under the folder whose value is not a
// 32-bit integer is left alone and ignored, with one warning naming it. Without localStorage
// (node, storage disabled) values live in memory only and Flush returns false, with one warning.
//
// Main thread only. Not copyable or movable.
class LocalStoragePrefs final : public IPrefs {
public:
    // folder: the items' name prefix (the data folder's path as text). Empty: memory only.
    explicit LocalStoragePrefs(const std::filesystem::path& folder);
    // Commits pending changes (as Flush).
    ~LocalStoragePrefs() override;

    LocalStoragePrefs(const LocalStoragePrefs&) = delete;
    LocalStoragePrefs& operator=(const LocalStoragePrefs&) = delete;

    [[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0) const override;
    void SetInt(std::string_view key, int value) override;
    [[nodiscard]] bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    bool Flush() override;

    // False when values are kept in memory only.
    [[nodiscard]] bool IsPersistent() const { return _persistent; }
    // Changes a Flush has yet to save (false in memory only: there is nowhere to save them).
    [[nodiscard]] bool HasPending() const { return _persistent && (!_pending.empty() || _clearPending); }
    // "<folder>/": what every item name starts with.
    [[nodiscard]] const std::string& Prefix() const { return _prefix; }

private:
    std::string _prefix;
    bool _persistent = false;
    std::map<std::string, int, std::less<>> _values;
    // Changes since the last successful Flush, applied after _clearPending; nullopt deletes.
    std::map<std::string, std::optional<int>, std::less<>> _pending;
    bool _clearPending = false;
    bool _flushFailing = false; // one warning per run of failing flushes
};

} // namespace Engine::Prefs
