#pragma once

#include "engine/prefs/IRecordStore.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace Engine::Prefs {

// IRecordStore on the page's localStorage (the browser build): one storage item per record, named
// "<folder>:records/<name>" (outside the preferences' "<folder>/" items, so they never read it as
// a setting), its value the JSON text {"version": int, "data": text}. One setItem replaces the
// whole record, so a closed or crashed page leaves the previous record or the new one. An item
// whose value is not such an object reads with StoredRecord::UnknownVersion and its text as data.
// Without localStorage records live in memory only and Write returns false, with one warning.
//
// Main thread only. Not copyable or movable.
class LocalStorageRecordStore final : public IRecordStore {
public:
    // folder: the items' name prefix (the data folder's path as text). Empty: memory only.
    explicit LocalStorageRecordStore(const std::filesystem::path& folder);

    LocalStorageRecordStore(const LocalStorageRecordStore&) = delete;
    LocalStorageRecordStore& operator=(const LocalStorageRecordStore&) = delete;

    [[nodiscard]] std::optional<StoredRecord> Read(std::string_view name) const override;
    bool Write(std::string_view name, int version, std::string_view data) override;
    bool Remove(std::string_view name) override;
    bool SetAside(std::string_view name, std::string_view asideName) override;
    // localStorage has nothing to sync: the browser keeps what setItem accepted.
    bool Flush() override { return _persistent; }
    [[nodiscard]] bool IsPersistent() const override { return _persistent; }

    // The item name of a record.
    [[nodiscard]] std::string ItemName(std::string_view name) const { return _prefix + std::string(name); }

private:
    bool Refused(const char* what);

    std::string _prefix;
    bool _persistent = false;
    bool _failing = false;
    std::map<std::string, StoredRecord, std::less<>> _memory;
};

} // namespace Engine::Prefs
