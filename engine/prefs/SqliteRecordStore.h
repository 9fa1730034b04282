#pragma once

#include "engine/prefs/IRecordStore.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine::Prefs {

// IRecordStore in the preferences' SQLite file (<folder>/prefs.sqlite, SqlitePrefs::FileName), in a
// table of its own: saved_records(name TEXT PRIMARY KEY, version INTEGER NOT NULL, data TEXT NOT
// NULL). WAL journal: every Write, Remove and SetAside is one transaction, and once it returns true
// it survives the process being killed at any later moment (a kill during it leaves all or none
// of it). Commits do not sync (synchronous=NORMAL, no automatic checkpoints), so a write costs
// microseconds; Flush syncs and checkpoints, after which the records survive a power loss too.
//
// Open it after the SqlitePrefs of the same folder: that one moves an unusable file aside and
// makes a fresh one. This store then opens its own connection. When the file cannot be used (it
// is locked by another process, read-only, or its saved_records table has another shape, which is
// left untouched) records live in memory only, Write returns false, and one warning says why.
//
// Main thread only. Not copyable or movable.
class SqliteRecordStore final : public IRecordStore {
public:
    static constexpr std::string_view TableName = "saved_records";

    // folder: where prefs.sqlite lives (created if missing). Empty: memory only.
    explicit SqliteRecordStore(const std::filesystem::path& folder);
    ~SqliteRecordStore() override;

    SqliteRecordStore(const SqliteRecordStore&) = delete;
    SqliteRecordStore& operator=(const SqliteRecordStore&) = delete;

    [[nodiscard]] std::optional<StoredRecord> Read(std::string_view name) const override;
    bool Write(std::string_view name, int version, std::string_view data) override;
    bool Remove(std::string_view name) override;
    bool SetAside(std::string_view name, std::string_view asideName) override;
    bool Flush() override;
    [[nodiscard]] bool IsPersistent() const override { return _db != nullptr; }

    [[nodiscard]] const std::filesystem::path& FilePath() const { return _path; }

private:
    bool Open(std::string& problem);
    void Close();
    // Runs `statement` (bound by the caller) to its end and resets it; false with _problem set.
    bool Step(sqlite3_stmt* statement);
    bool Failed(const char* what);

    std::filesystem::path _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _begin = nullptr;
    sqlite3_stmt* _commit = nullptr;
    sqlite3_stmt* _rollback = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _copy = nullptr;
    std::string _problem;
    // One warning per run of failing writes, not one per call.
    bool _failing = false;
    // Without a file: the records of this process.
    std::map<std::string, StoredRecord, std::less<>> _memory;
};

} // namespace Engine::Prefs
