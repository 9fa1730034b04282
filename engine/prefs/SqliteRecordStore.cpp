/*
 * Keeps named records, each a version and a text, as rows of an SQLite table, with a map in memory
 * as the fallback. The constructor opens a connection, checks or creates the table and prepares
 * the statements once; when a step of that fails, it closes the handle again. A null _db is the
 * state the other methods test: they then work on the map, and those that return bool report false
 * because nothing reaches a file. With a connection, changes run through Step and their errors go
 * to Failed, while Flush moves committed changes from the write-ahead log into the main file.
 */
#include "engine/prefs/SqliteRecordStore.h"

#include "engine/core/Log.h"
#include "engine/prefs/SqlitePrefs.h"

#include <sqlite3.h>

#include <limits>
#include <system_error>
#include <utility>

namespace Engine::Prefs {

namespace {

// How long a call may wait for a lock held by another connection to the file, such as the
// preferences' own, before SQLite gives up with a busy error.
constexpr int BusyTimeoutMs = 500;
constexpr std::string_view MemoryOnly = "; saved records are kept in memory only and will not be saved";

std::string Quoted(const std::filesystem::path& path) {
    std::string text;
    text.reserve(path.native().size() + 2);
    text.append(1, '\'').append(path.native()).append(1, '\'');
    return text;
}

// Joins SQLite's general text for the code with the connection's own detail, as in "SQL logic
// error: no such table: x", and leaves the detail out when it only repeats the general text. Call
// it before another call on db replaces that detail.
std::string ErrorText(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db != nullptr) {
        const char* detail = sqlite3_errmsg(db);
        if (detail != nullptr && text != detail) text += std::string(": ") + detail;
    }
    return text;
}

// The view points into SQLite's own buffer and ends with the next step, reset or finalize of the
// statement, so a caller that keeps the text must copy it. The text is fetched before the byte
// count so that the count is that of the UTF-8 form. NULL gives an empty view.
std::string_view ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

int Exec(sqlite3* db, const char* sql, std::string& problem) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) problem = error != nullptr ? error : ErrorText(db, rc);
    // The message is allocated by SQLite and belongs to the caller; freeing null does nothing.
    sqlite3_free(error);
    return rc;
}

// SQLITE_STATIC makes SQLite keep the pointer instead of copying, so text must stay alive until
// the statement has run. Step and Read clear the bindings before they return, so no pointer
// outlives the call that bound it.
void Bind(sqlite3_stmt* statement, int index, std::string_view text) {
    // Names and bodies are only ever bound, never spliced into SQL.
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

} // namespace

SqliteRecordStore::SqliteRecordStore(const std::filesystem::path& folder) {
    if (folder.empty()) {
        Core::Log::Warning("Records: no data folder" + std::string(MemoryOnly));
        return;
    }
    _path = folder / SqlitePrefs::FileName;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string problem;
    if (ec) {
        problem = "cannot create the folder: " + ec.message();
    } else if (Open(problem)) {
        return;
    }
    // A failed open can still leave a handle and some prepared statements. Close releases them and
    // sets _db to null, which switches the store to memory.
    Close();
    Core::Log::Warning("Records: cannot use " + Quoted(_path) + " (" + problem + ")" +
                       std::string(MemoryOnly));
}

SqliteRecordStore::~SqliteRecordStore() {
    Close();
}

bool SqliteRecordStore::Open(std::string& problem) {
    int rc = sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        problem = ErrorText(_db, rc);
        return false;
    }
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, BusyTimeoutMs);
    // SQLite may open a write-protected file read-only although read-write was asked for, and the
    // open still succeeds, so this has to be asked separately.
    if (sqlite3_db_readonly(_db, "main") == 1) {
        problem = "the file is read-only";
        return false;
    }
    if (Exec(_db, "PRAGMA journal_mode=WAL", problem) != SQLITE_OK) return false;
    // A commit appends to the WAL without a sync, so a save costs the frame microseconds instead of
    // milliseconds; a killed process still leaves the last commit (the OS holds the pages). The
    // sync, and the checkpoint that keeps the WAL short, wait for Flush.
    if (Exec(_db, "PRAGMA synchronous=NORMAL", problem) != SQLITE_OK) return false;
    if (Exec(_db, "PRAGMA wal_autocheckpoint=0", problem) != SQLITE_OK) return false;

    // An existing table of another shape is somebody's data: it is left as it is.
    {
        sqlite3_stmt* columns = nullptr;
        // The query gives one row per column and no rows when the table does not exist, so a count
        // of 0 below means that it must be created. "notnull" is quoted because it is also an SQL
        // keyword.
        rc = sqlite3_prepare_v2(_db,
                                "SELECT name, type, \"notnull\", pk FROM pragma_table_info('saved_records')",
                                -1, &columns, nullptr);
        if (rc != SQLITE_OK) {
            problem = ErrorText(_db, rc);
            return false;
        }
        int count = 0;
        int matching = 0;
        while ((rc = sqlite3_step(columns)) == SQLITE_ROW) {
            ++count;
            const std::string_view name = ColumnText(columns, 0);
            const std::string type(ColumnText(columns, 1));
            const bool notNull = sqlite3_column_int(columns, 2) != 0;
            const int pk = sqlite3_column_int(columns, 3);
            // The name column is not asked to be NOT NULL: SQLite does not imply that for a TEXT
            // primary key, and the CREATE TABLE below does not state it either.
            if ((name == "name" && type == "TEXT" && pk == 1) ||
                (name == "version" && type == "INTEGER" && notNull && pk == 0) ||
                (name == "data" && type == "TEXT" && notNull && pk == 0))
                ++matching;
        }
        sqlite3_finalize(columns);
        if (rc != SQLITE_DONE) {
            problem = ErrorText(_db, rc);
            return false;
        }
        // Both numbers are needed: a table with the three right columns and a fourth has matching
        // = 3 but count = 4 and is refused.
        if (count > 0 && (count != 3 || matching != 3)) {
            problem =
                "its table 'saved_records' is not (name TEXT PRIMARY KEY, version INTEGER NOT NULL, data "
                "TEXT NOT NULL); it is left as it is";
            return false;
        }
        if (count == 0 &&
            Exec(_db,
                 "CREATE TABLE IF NOT EXISTS saved_records(name TEXT PRIMARY KEY, version INTEGER NOT NULL, "
                 "data TEXT NOT NULL)",
                 problem) != SQLITE_OK)
            return false;
    }

    // Preparing resolves table names, so this must come after the table exists. In the copy
    // statement ?1 is the present name and ?2 the new one; a record already stored under the new
    // name is replaced.
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&_begin, "BEGIN IMMEDIATE"},
        {&_commit, "COMMIT"},
        {&_rollback, "ROLLBACK"},
        {&_select, "SELECT version, data FROM saved_records WHERE name = ?1"},
        {&_upsert, "INSERT INTO saved_records(name, version, data) VALUES(?1, ?2, ?3) "
                   "ON CONFLICT(name) DO UPDATE SET version = excluded.version, data = excluded.data"},
        {&_delete, "DELETE FROM saved_records WHERE name = ?1"},
        {&_copy, "INSERT OR REPLACE INTO saved_records(name, version, data) "
                 "SELECT ?2, version, data FROM saved_records WHERE name = ?1"},
    };
    for (const auto& [target, sql] : statements) {
        rc = sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, target, nullptr);
        if (rc != SQLITE_OK) {
            problem = "cannot prepare \"" + std::string(sql) + "\": " + ErrorText(_db, rc);
            return false;
        }
    }
    return true;
}

// Also serves a half-finished Open: finalizing a null statement does nothing. Statements go before
// the connection, which would otherwise linger until the last of them is finalized.
void SqliteRecordStore::Close() {
    for (sqlite3_stmt** statement : {&_begin, &_commit, &_rollback, &_select, &_upsert, &_delete, &_copy}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (_db != nullptr) {
        sqlite3_close_v2(_db);
        _db = nullptr;
    }
}

// Resets even after an error, since a statement that has not been reset cannot be bound again.
bool SqliteRecordStore::Step(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    _problem = ErrorText(_db, rc);
    return false;
}

bool SqliteRecordStore::Failed(const char* what) {
    // Autocommit is off only while a transaction is open, that is, when SetAside got past its
    // BEGIN. A lone write or removal has nothing to roll back, and SQLite ends the transaction
    // itself on some errors. _problem was filled by Step before this, so the rollback does not
    // change the logged cause.
    if (sqlite3_get_autocommit(_db) == 0) {
        sqlite3_step(_rollback);
        sqlite3_reset(_rollback);
    }
    if (!_failing)
        Core::Log::Warning("Records: cannot " + std::string(what) + " in " + Quoted(_path) + " (" + _problem +
                           "); the previous record stays");
    _failing = true;
    return false;
}

std::optional<StoredRecord> SqliteRecordStore::Read(std::string_view name) const {
    if (_db == nullptr) {
        const auto found = _memory.find(name);
        if (found == _memory.end()) return std::nullopt;
        return found->second;
    }
    Bind(_select, 1, name);
    std::optional<StoredRecord> record;
    const int rc = sqlite3_step(_select);
    if (rc == SQLITE_ROW) {
        const sqlite3_int64 version = sqlite3_column_int64(_select, 0);
        // A version that does not fit an int, such as 2147483648, becomes UnknownVersion instead
        // of being cut down to a wrong number; the data is returned all the same.
        const bool isInt = sqlite3_column_type(_select, 0) == SQLITE_INTEGER &&
                           version >= std::numeric_limits<int>::min() &&
                           version <= std::numeric_limits<int>::max();
        record = StoredRecord{isInt ? static_cast<int>(version) : StoredRecord::UnknownVersion,
                              std::string(ColumnText(_select, 1))};
    } else if (rc != SQLITE_DONE) {
        Core::Log::Warning("Records: cannot read '" + std::string(name) + "' from " + Quoted(_path) + " (" +
                           ErrorText(_db, rc) + ")");
    }
    // A select left on its row keeps its read transaction open, which would stand in the way of
    // the checkpoint in Flush. The record has copied its text by now.
    sqlite3_reset(_select);
    sqlite3_clear_bindings(_select);
    return record;
}

bool SqliteRecordStore::Write(std::string_view name, int version, std::string_view data) {
    if (_db == nullptr) {
        // The record can be read back during this run; false tells the caller that it was not
        // saved.
        _memory.insert_or_assign(std::string(name), StoredRecord{version, std::string(data)});
        return false;
    }
    // One statement in autocommit is one transaction: one append to the WAL and one sync.
    Bind(_upsert, 1, name);
    sqlite3_bind_int(_upsert, 2, version);
    Bind(_upsert, 3, data);
    if (!Step(_upsert)) return Failed("write the record");
    _failing = false;
    return true;
}

bool SqliteRecordStore::Flush() {
    if (_db == nullptr) return false;
    // A checkpoint syncs the WAL, copies it into the file and syncs that. TRUNCATE then empties
    // the WAL, so no log older than the file is left beside it (the preferences take such a log for
    // a stray one); it waits for the preferences' connection at most the busy timeout.
    const int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    _problem = ErrorText(_db, rc);
    if (!_failing) Core::Log::Warning("Records: cannot flush " + Quoted(_path) + " (" + _problem + ")");
    _failing = true;
    return false;
}

// Removing a name that has no record succeeds, since a DELETE that matches no row is no error.
bool SqliteRecordStore::Remove(std::string_view name) {
    if (_db == nullptr) {
        if (const auto found = _memory.find(name); found != _memory.end()) _memory.erase(found);
        return false;
    }
    Bind(_delete, 1, name);
    if (!Step(_delete)) return Failed("remove the record");
    _failing = false;
    return true;
}

bool SqliteRecordStore::SetAside(std::string_view name, std::string_view asideName) {
    if (_db == nullptr) {
        const auto found = _memory.find(name);
        if (found == _memory.end()) return false;
        StoredRecord record = std::move(found->second);
        _memory.erase(found);
        _memory.insert_or_assign(std::string(asideName), std::move(record));
        return false;
    }
    // BEGIN IMMEDIATE takes the write lock at once, so a wait for another writer happens here,
    // before anything has changed. Copy and delete then take effect together at the commit, or
    // Failed undoes both.
    if (!Step(_begin)) return Failed("set the record aside");
    Bind(_copy, 1, name);
    Bind(_copy, 2, asideName);
    if (!Step(_copy)) return Failed("set the record aside");
    Bind(_delete, 1, name);
    if (!Step(_delete)) return Failed("set the record aside");
    if (!Step(_commit)) return Failed("set the record aside");
    _failing = false;
    return true;
}

} // namespace Engine::Prefs
