#pragma once

#include "engine/prefs/IPrefs.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine::Prefs {

// IPrefs on one SQLite file, <folder>/prefs.sqlite, table prefs(key TEXT PRIMARY KEY, value INTEGER
// NOT NULL), WAL journal with synchronous=FULL: a Flush that returned true survives a crash or a
// kill at any later moment, and a kill during a Flush keeps either all or none of its changes.
//
// Reads come from an in-memory copy loaded at open; writes collect there until Flush commits them
// in one transaction (about one fsync of the WAL per Flush).
//
// Opening never throws and never stops the game. A file that is not a usable preference database
// (not SQLite, failing its integrity check, a prefs table of another shape, unopenable) is renamed
// to prefs.sqlite.corrupt-<UTC time>, with its -wal and -shm beside it, and a fresh file replaces
// it. When no file can be used at all (folder not creatable, file locked or read-only) values live
// in memory only and Flush returns false; a store that can still be read (a read-only folder or
// file) has its saved values read first. A file of 0 bytes opens as new with a warning that its
// values were lost, and a -wal older than its file (a restored store beside an old log) is renamed
// to prefs.sqlite-wal.stale-<UTC time> instead of being replayed into it. Each of these logs one
// warning.
//
// A flush never waits for another process's lock: it fails at once and keeps the changes pending
// (HasPending), to be saved by a later Flush.
//
// Main thread only. Not copyable or movable.
class SqlitePrefs final : public IPrefs {
public:
    static constexpr std::string_view FileName = "prefs.sqlite";

    // folder: where prefs.sqlite lives (created with its parents if missing); usually
    // DefaultDataFolder() or the game's --data argument. Empty: memory only.
    explicit SqlitePrefs(const std::filesystem::path& folder);
    // Commits pending changes (as Flush) before closing.
    ~SqlitePrefs() override;

    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    [[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0) const override;
    void SetInt(std::string_view key, int value) override;
    [[nodiscard]] bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    bool Flush() override;

    // Changes not yet saved (a flush failed or has not run).
    [[nodiscard]] bool HasPending() const { return _db != nullptr && (!_pending.empty() || _clearPending); }
    // False when values are kept in memory only.
    [[nodiscard]] bool IsPersistent() const { return _db != nullptr; }
    [[nodiscard]] const std::filesystem::path& FilePath() const { return _path; }
    // Where an unusable file found at open was moved to; empty when none was.
    [[nodiscard]] const std::filesystem::path& MovedAsidePath() const { return _movedAside; }

private:
    enum class OpenOutcome { Opened, Unusable, Unavailable };

    OpenOutcome Open(std::string& problem);
    // Reads the values of a store this process may not write; false when it cannot be read either.
    bool LoadReadOnly();
    // Renames a write-ahead log that does not belong to the file; the new name, or empty.
    std::filesystem::path SetAsideWal(std::string& problem);
    bool PrepareStatements(std::string& problem);
    void LoadValues();
    void Close();
    bool CommitPending(std::string& problem);

    std::filesystem::path _path;
    std::filesystem::path _movedAside;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _begin = nullptr;
    sqlite3_stmt* _commit = nullptr;
    sqlite3_stmt* _rollback = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;

    std::map<std::string, int, std::less<>> _values;
    // Changes since the last successful Flush, applied after _clearPending; nullopt deletes.
    std::map<std::string, std::optional<int>, std::less<>> _pending;
    bool _clearPending = false;
    // One warning per run of failing flushes, not one per call.
    bool _flushFailing = false;
};

} // namespace Engine::Prefs
