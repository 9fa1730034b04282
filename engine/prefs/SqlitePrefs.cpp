#include "engine/prefs/SqlitePrefs.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

namespace Engine::Prefs {

namespace {

// At open (before the first frame): long enough to ride out another process's commit or
// checkpoint. Once open, a flush never waits for the lock: a busy store fails the flush at once,
// the changes stay pending and a later flush (the next change, or the game's per-frame retry)
// saves them, so no frame freezes while another process holds the file.
constexpr int OpenBusyTimeoutMs = 500;
constexpr int FlushBusyTimeoutMs = 0;

std::string Quoted(const std::filesystem::path& path)
{
    std::string text;
    text.reserve(path.native().size() + 2);
    text.append(1, '\'').append(path.native()).append(1, '\'');
    return text;
}

std::string ErrorText(sqlite3* db, int rc)
{
    std::string text = sqlite3_errstr(rc);
    if (db != nullptr) {
        const char* detail = sqlite3_errmsg(db);
        if (detail != nullptr && text != detail) {
            text += ": ";
            text += detail;
        }
    }
    return text;
}

// Errors that say the file itself is bad, as opposed to the file being busy or the disk failing.
bool MeansUnusableFile(int rc)
{
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_CANTOPEN
        || primary == SQLITE_PERM;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

std::string_view ColumnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) {
        return {};
    }
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { _rc = sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr); }
    ~Statement() { sqlite3_finalize(_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    [[nodiscard]] int PrepareResult() const { return _rc; }
    [[nodiscard]] sqlite3_stmt* Get() const { return _statement; }

private:
    sqlite3_stmt* _statement = nullptr;
    int _rc = SQLITE_OK;
};

// Runs a statement to its end; the first column of its first row goes to firstRow when given.
int RunPragma(sqlite3* db, const char* sql, std::string* firstRow = nullptr)
{
    Statement statement(db, sql);
    if (statement.PrepareResult() != SQLITE_OK) {
        return statement.PrepareResult();
    }
    int rc = sqlite3_step(statement.Get());
    if (rc == SQLITE_ROW && firstRow != nullptr) {
        *firstRow = ColumnText(statement.Get(), 0);
    }
    while (rc == SQLITE_ROW) {
        rc = sqlite3_step(statement.Get());
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string UtcStamp()
{
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%SZ", &utc);
    return text.data();
}

// Renames path and its -wal/-shm companions to path.corrupt-<stamp>[-N] (with the same companion
// suffixes, so the moved copy opens with its WAL). Nothing is deleted. Returns the new name of the
// main file, or an empty path with `problem` set.
std::filesystem::path MoveAside(const std::filesystem::path& path, std::string& problem)
{
    namespace fs = std::filesystem;
    const std::string base = path.string() + ".corrupt-" + UtcStamp();
    std::error_code ec;
    std::string target = base;
    for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec) || fs::exists(target + "-shm", ec); ++n) {
        target = base + "-" + std::to_string(n);
    }
    if (fs::exists(fs::symlink_status(path, ec))) {
        fs::rename(path, target, ec);
        if (ec) {
            problem = "cannot rename it: " + ec.message();
            return {};
        }
    }
    // A stale WAL left beside a fresh file would be replayed into it, so a companion that cannot be
    // moved makes the fresh start unsafe.
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path companion = path.string() + suffix;
        if (!fs::exists(fs::symlink_status(companion, ec))) {
            continue;
        }
        fs::rename(companion, target + suffix, ec);
        if (ec) {
            problem = "cannot rename " + Quoted(companion) + ": " + ec.message();
            return {};
        }
    }
    return target;
}

// Whether the log's shared-memory index (the -shm file SQLite keeps beside it, which outlives a
// killed process) says a checkpoint was copying this log's pages into the database when the
// process died. Such a database was written after its log and holds only part of what the log
// says: the log must be replayed over it, or the store is left half old, half new.
// The index starts with two copies of a 48-byte header (version 3007000, an "initialised" byte,
// the log's salts at byte 32) and then the checkpoint info, whose first word (byte 96) counts the
// frames copied and whose word at byte 128 the frames a checkpoint set out to copy.
bool CheckpointWasInterrupted(const std::filesystem::path& wal)
{
    std::ifstream shm(wal.string().substr(0, wal.string().size() - 4) + "-shm", std::ios::binary);
    std::ifstream log(wal, std::ios::binary);
    std::array<char, 136> index{};
    std::array<char, 32> header{};
    if (!shm.read(index.data(), index.size()) || !log.read(header.data(), header.size())) {
        return false;
    }
    auto word = [&index](std::size_t at) {
        std::uint32_t value = 0;
        std::memcpy(&value, index.data() + at, sizeof value); // the index is in the machine's order
        return value;
    };
    const bool valid = word(0) == 3007000u && index[12] == 1 &&
        std::memcmp(index.data(), index.data() + 48, 48) == 0 &&
        std::memcmp(index.data() + 32, header.data() + 16, 8) == 0; // the salts of this very log
    return valid && word(128) > word(96);
}

// A write-ahead log older than its database was not written on top of it: a restored or copied
// store beside the previous one's log. Replaying it would replace the restored values. The one
// exception is a checkpoint cut short, which writes the database after the log on purpose.
bool WalIsStale(const std::filesystem::path& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path wal = path.string() + "-wal";
    if (!fs::is_regular_file(wal, ec) || fs::file_size(wal, ec) == 0 || !fs::is_regular_file(path, ec)) {
        return false;
    }
    const auto walTime = fs::last_write_time(wal, ec);
    if (ec) {
        return false;
    }
    const auto dbTime = fs::last_write_time(path, ec);
    return !ec && walTime < dbTime && !CheckpointWasInterrupted(wal);
}

} // namespace

SqlitePrefs::SqlitePrefs(const std::filesystem::path& folder)
{
    constexpr std::string_view memoryOnly = "; preferences are kept in memory only and will not be saved";
    if (folder.empty()) {
        Core::Log::Warning(std::string("Prefs: no data folder") + std::string(memoryOnly));
        return;
    }
    _path = folder / FileName;

    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Core::Log::Warning("Prefs: cannot create the data folder " + Quoted(folder) + " (" + ec.message() + ")"
            + std::string(memoryOnly));
        return;
    }

    std::error_code sizeError;
    // An existing file of 0 bytes is a store that lost its contents (truncated by a crash of the
    // disk, a sync tool, a full disk): it opens as new, but the player must hear that values are gone.
    const bool truncated = std::filesystem::is_regular_file(_path, sizeError) &&
        std::filesystem::file_size(_path, sizeError) == 0 && !sizeError &&
        !std::filesystem::exists(_path.string() + "-wal", sizeError);
    if (WalIsStale(_path)) {
        std::string walProblem;
        const std::filesystem::path aside = SetAsideWal(walProblem);
        if (aside.empty()) {
            Core::Log::Warning("Prefs: " + Quoted(_path.string() + "-wal") + " is older than " + Quoted(_path)
                + " and does not belong to it, but " + walProblem + std::string(memoryOnly));
            return;
        }
        Core::Log::Warning("Prefs: " + Quoted(_path.string() + "-wal") + " is older than " + Quoted(_path)
            + " (a restored store?) and was not replayed into it; kept aside as " + Quoted(aside));
    }

    std::string problem;
    OpenOutcome outcome = Open(problem);
    if (outcome == OpenOutcome::Opened) {
        if (truncated) {
            Core::Log::Warning("Prefs: " + Quoted(_path)
                + " was empty (0 bytes): the saved values were lost; starting from defaults");
        }
        return;
    }
    if (outcome == OpenOutcome::Unavailable) {
        // A store we may not write (a read-only folder or file) still holds the player's values.
        if (LoadReadOnly()) {
            Core::Log::Warning("Prefs: cannot write " + Quoted(_path) + " (" + problem
                + "); its saved values are read, but changes are kept in memory only and will not be saved");
            return;
        }
        Core::Log::Warning("Prefs: cannot open " + Quoted(_path) + " (" + problem + ")" + std::string(memoryOnly));
        return;
    }

    std::string message = "Prefs: " + Quoted(_path) + " is not a usable preference database (" + problem + ")";
    std::string moveProblem;
    _movedAside = MoveAside(_path, moveProblem);
    if (_movedAside.empty()) {
        Core::Log::Warning(message + " and " + moveProblem + std::string(memoryOnly));
        return;
    }
    message += "; moved it to " + Quoted(_movedAside);
    std::string freshProblem;
    if (Open(freshProblem) != OpenOutcome::Opened) {
        Close();
        Core::Log::Warning(message + ", but a fresh file cannot be created either (" + freshProblem + ")"
            + std::string(memoryOnly));
        return;
    }
    Core::Log::Warning(message + " and started from defaults");
}

SqlitePrefs::~SqlitePrefs()
{
    if (!_pending.empty() || _clearPending) {
        Flush();
    }
    Close();
}

SqlitePrefs::OpenOutcome SqlitePrefs::Open(std::string& problem)
{
    auto fail = [&](int rc, std::string text) {
        problem = std::move(text);
        Close();
        // Failing to create a file that is not there (a read-only folder) leaves nothing to move.
        std::error_code ec;
        bool exists = std::filesystem::exists(std::filesystem::symlink_status(_path, ec));
        return MeansUnusableFile(rc) && exists ? OpenOutcome::Unusable : OpenOutcome::Unavailable;
    };

    int rc = sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        return fail(rc, ErrorText(_db, rc));
    }
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, OpenBusyTimeoutMs);
    if (sqlite3_db_readonly(_db, "main") == 1) {
        return fail(SQLITE_READONLY, "the file is read-only");
    }

    // Until the file has passed its checks nothing may change it, so that a bad file is moved aside
    // as it was found: no checkpoint into it and no removal of its WAL when this connection closes.
    int keep = 1;
    sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_file_control(_db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);

    // The first read checks the header: a file that is no database fails here.
    std::string verdict;
    rc = RunPragma(_db, "PRAGMA integrity_check", &verdict);
    if (rc != SQLITE_OK) {
        return fail(rc, ErrorText(_db, rc));
    }
    if (verdict != "ok") {
        return fail(SQLITE_CORRUPT, "integrity check: " + verdict);
    }

    {
        Statement kind(_db, "SELECT type FROM sqlite_schema WHERE name = 'prefs' COLLATE NOCASE");
        if (kind.PrepareResult() != SQLITE_OK) {
            return fail(kind.PrepareResult(), ErrorText(_db, kind.PrepareResult()));
        }
        rc = sqlite3_step(kind.Get());
        if (rc == SQLITE_ROW && ColumnText(kind.Get(), 0) != "table") {
            return fail(SQLITE_CORRUPT, "'prefs' is a " + std::string(ColumnText(kind.Get(), 0)) + ", not a table");
        }
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            return fail(rc, ErrorText(_db, rc));
        }
    }

    bool needsTable = false;
    {
        Statement columns(_db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs')");
        if (columns.PrepareResult() != SQLITE_OK) {
            return fail(columns.PrepareResult(), ErrorText(_db, columns.PrepareResult()));
        }
        int count = 0;
        bool keyOk = false;
        bool valueOk = false;
        while ((rc = sqlite3_step(columns.Get())) == SQLITE_ROW) {
            ++count;
            std::string_view name = ColumnText(columns.Get(), 0);
            std::string_view type = ColumnText(columns.Get(), 1);
            bool notNull = sqlite3_column_int(columns.Get(), 2) != 0;
            int pk = sqlite3_column_int(columns.Get(), 3);
            keyOk = keyOk || (name == "key" && EqualsIgnoringCase(type, "TEXT") && pk == 1);
            valueOk = valueOk || (name == "value" && EqualsIgnoringCase(type, "INTEGER") && notNull && pk == 0);
        }
        if (rc != SQLITE_DONE) {
            return fail(rc, ErrorText(_db, rc));
        }
        if (count > 0 && (count != 2 || !keyOk || !valueOk)) {
            return fail(SQLITE_CORRUPT, "table 'prefs' is not (key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
        }
        needsTable = count == 0;
    }

    // The file is ours from here on: closing checkpoints and removes the WAL again.
    keep = 0;
    sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_file_control(_db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);

    // WAL with a sync per commit: a commit is one append and one fsync, and a kill at any moment
    // leaves the last committed state readable. Where WAL is not supported the rollback journal
    // the pragma leaves in place is just as safe, only slower.
    rc = RunPragma(_db, "PRAGMA journal_mode=WAL");
    if (rc != SQLITE_OK) {
        return fail(rc, ErrorText(_db, rc));
    }
    rc = RunPragma(_db, "PRAGMA synchronous=FULL");
    if (rc != SQLITE_OK) {
        return fail(rc, ErrorText(_db, rc));
    }
    if (needsTable) {
        char* error = nullptr;
        rc = sqlite3_exec(_db, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)", nullptr, nullptr,
            &error);
        if (rc != SQLITE_OK) {
            std::string text = error != nullptr ? error : sqlite3_errstr(rc);
            sqlite3_free(error);
            return fail(rc, "cannot create table 'prefs': " + text);
        }
    }

    if (!PrepareStatements(problem)) {
        Close();
        return OpenOutcome::Unavailable;
    }
    LoadValues();
    sqlite3_busy_timeout(_db, FlushBusyTimeoutMs);
    return OpenOutcome::Opened;
}

bool SqlitePrefs::LoadReadOnly()
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(_path, ec) || std::filesystem::file_size(_path, ec) == 0) {
        return false;
    }
    // mode=ro first; in a folder where not even the shared-memory file can be made, immutable
    // (nothing can write there, so nothing changes under us).
    for (const char* options : {"?mode=ro", "?immutable=1"}) {
        const std::string uri = "file:" + _path.string() + options;
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, OpenBusyTimeoutMs);
            rc = RunPragma(db, "SELECT count(*) FROM prefs");
        }
        if (rc == SQLITE_OK) {
            _db = db;
            LoadValues();
            _db = nullptr;
            sqlite3_close_v2(db);
            return true;
        }
        sqlite3_close_v2(db);
    }
    return false;
}

std::filesystem::path SqlitePrefs::SetAsideWal(std::string& problem)
{
    namespace fs = std::filesystem;
    const std::string base = _path.string() + "-wal.stale-" + UtcStamp();
    std::error_code ec;
    std::string target = base;
    for (int n = 2; fs::exists(target, ec); ++n) {
        target = base + "-" + std::to_string(n);
    }
    fs::rename(_path.string() + "-wal", target, ec);
    if (ec) {
        problem = "it cannot be moved aside: " + ec.message();
        return {};
    }
    // The shared-memory index describes the log just moved: it must not be reused either.
    fs::remove(_path.string() + "-shm", ec);
    return target;
}

bool SqlitePrefs::PrepareStatements(std::string& problem)
{
    // Kept for the life of the connection: a Flush only binds and steps.
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&_begin, "BEGIN IMMEDIATE"},
        {&_commit, "COMMIT"},
        {&_rollback, "ROLLBACK"},
        {&_upsert, "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&_delete, "DELETE FROM prefs WHERE key = ?1"},
        {&_deleteAll, "DELETE FROM prefs"},
    };
    for (const auto& [target, sql] : statements) {
        int rc = sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, target, nullptr);
        if (rc != SQLITE_OK) {
            problem = "cannot prepare \"" + std::string(sql) + "\": " + ErrorText(_db, rc);
            return false;
        }
    }
    return true;
}

void SqlitePrefs::LoadValues()
{
    _values.clear();
    Statement rows(_db, "SELECT key, value FROM prefs");
    if (rows.PrepareResult() != SQLITE_OK) {
        return;
    }
    int skipped = 0;
    std::string firstSkipped;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(rows.Get())) == SQLITE_ROW) {
        sqlite3_int64 value = sqlite3_column_int64(rows.Get(), 1);
        bool isInt = sqlite3_column_type(rows.Get(), 1) == SQLITE_INTEGER
            && value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
        if (sqlite3_column_type(rows.Get(), 0) == SQLITE_NULL || !isInt) {
            if (skipped++ == 0) {
                firstSkipped = ColumnText(rows.Get(), 0);
            }
            continue;
        }
        _values.emplace(std::string(ColumnText(rows.Get(), 0)), static_cast<int>(value));
    }
    if (rc != SQLITE_DONE) {
        Core::Log::Warning("Prefs: reading " + Quoted(_path) + " stopped early (" + ErrorText(_db, rc)
            + "); the rest reads as defaults");
    }
    if (skipped > 0) {
        Core::Log::Warning("Prefs: " + std::to_string(skipped) + " row(s) of " + Quoted(_path)
            + " hold no 32-bit integer (the first under key '" + firstSkipped + "') and read as defaults");
    }
}

void SqlitePrefs::Close()
{
    for (sqlite3_stmt** statement : {&_begin, &_commit, &_rollback, &_upsert, &_delete, &_deleteAll}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (_db != nullptr) {
        sqlite3_close_v2(_db);
        _db = nullptr;
    }
}

int SqlitePrefs::GetInt(std::string_view key, int defaultValue) const
{
    auto it = _values.find(key);
    return it != _values.end() ? it->second : defaultValue;
}

void SqlitePrefs::SetInt(std::string_view key, int value)
{
    auto it = _values.find(key);
    if (it == _values.end()) {
        _values.emplace(std::string(key), value);
    } else {
        // The file already holds an unchanged value that is not pending; a Flush would cost a sync.
        if (it->second == value && !_pending.contains(key)) {
            return;
        }
        it->second = value;
    }
    if (_db == nullptr) {
        return;
    }
    auto pending = _pending.find(key);
    if (pending == _pending.end()) {
        _pending.emplace(std::string(key), value);
    } else {
        pending->second = value;
    }
}

bool SqlitePrefs::HasKey(std::string_view key) const
{
    return _values.contains(key);
}

void SqlitePrefs::DeleteKey(std::string_view key)
{
    // Deleted in the file even when not loaded: rows holding no integer are never in _values.
    if (auto it = _values.find(key); it != _values.end()) {
        _values.erase(it);
    }
    if (_db == nullptr) {
        return;
    }
    auto pending = _pending.find(key);
    if (pending == _pending.end()) {
        _pending.emplace(std::string(key), std::nullopt);
    } else {
        pending->second = std::nullopt;
    }
}

void SqlitePrefs::DeleteAll()
{
    _values.clear();
    _pending.clear();
    _clearPending = _db != nullptr;
}

bool SqlitePrefs::Flush()
{
    if (_db == nullptr) {
        return false;
    }
    if (_pending.empty() && !_clearPending) {
        return true;
    }
    std::string problem;
    if (!CommitPending(problem)) {
        if (sqlite3_get_autocommit(_db) == 0) {
            sqlite3_step(_rollback);
            sqlite3_reset(_rollback);
        }
        if (!_flushFailing) {
            Core::Log::Warning("Prefs: cannot save to " + Quoted(_path) + " (" + problem
                + "); changes are kept and saved by the next successful flush");
        }
        _flushFailing = true;
        return false;
    }
    _pending.clear();
    _clearPending = false;
    _flushFailing = false;
    return true;
}

bool SqlitePrefs::CommitPending(std::string& problem)
{
    auto run = [&](sqlite3_stmt* statement) {
        int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (rc != SQLITE_DONE) {
            problem = ErrorText(_db, rc);
            return false;
        }
        return true;
    };

    if (!run(_begin)) {
        return false;
    }
    if (_clearPending && !run(_deleteAll)) {
        return false;
    }
    for (const auto& [key, value] : _pending) {
        sqlite3_stmt* statement = value ? _upsert : _delete;
        // Keys are arbitrary text, so they are only ever bound, never spliced into SQL.
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) {
            sqlite3_bind_int(statement, 2, *value);
        }
        if (!run(statement)) {
            return false;
        }
    }
    return run(_commit);
}

} // namespace Engine::Prefs
