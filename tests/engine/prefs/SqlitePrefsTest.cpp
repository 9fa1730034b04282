/*
 * Runs the integer preference store against real files and checks three things: what a reopened
 * store returns, what a separate SQL connection finds in the file, and which warnings are logged.
 * Most tests write through a store, close or flush it, then damage, lock or inspect the file
 * before opening a new store on the same folder. The nested blocks carry that order, because
 * closing a store commits its pending changes and lets go of the file before the next step touches
 * it. Where opening itself should warn or stay silent, the capture is created before the store.
 */
#include "engine/prefs/SqlitePrefs.h"

#include "tests/engine/prefs/PrefsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>
#include <sys/wait.h>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Engine::Prefs {
namespace {

using Testing::RawDb;
using Testing::ReadBytes;
using Testing::TempFolder;
using Testing::WarningCapture;
using Testing::WriteBytes;
namespace fs = std::filesystem;

// Keys the game uses, and keys that would break SQL built by pasting text.
const std::vector<std::pair<std::string, int>> SampleValues = {
    {"vibro_enabled", 1},
    {"c_wallet_0", 1234567},
    {"zd_current_level", 0},
    {"M_ZD_SHUFFLE_last_id_value_levels_collection_a", INT_MAX},
    {"M_ZD_SHUFFLE_last_value_levels_collection_s", INT_MIN},
    {"", -1},
    {"it's \"quoted\"", 7},
    {"x'); DROP TABLE prefs; --", 8},
    {"?1 :name @p $v", 9},
    {"\xc3\xa9t\xc3\xa9 \xe6\xb0\xb4", 10},
    {std::string("nul\0inside", 10), 11},
    {std::string(1000, 'k'), 12},
};

// Directory iteration has no defined order, so the names are sorted to let callers compare them
// with a literal list. Only direct children are listed, not the contents of subfolders.
std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SqlitePrefs, ValuesSurviveReopenAndAreStoredAsIntegers)
{
    TempFolder folder;
    // Nothing here creates either level, so the store has to make the missing parents as well.
    fs::path data = folder.Path() / "nested" / "data";
    WarningCapture warnings;
    {
        SqlitePrefs prefs(data);
        ASSERT_TRUE(prefs.IsPersistent());
        // The keys include an empty one, one with a NUL byte inside its 10 bytes and one of 1000
        // characters. A store that cut keys at the NUL or pasted them into SQL would lose or mix
        // up values here.
        for (const auto& [key, value] : SampleValues) {
            prefs.SetInt(key, value);
        }
        EXPECT_TRUE(prefs.Flush());
    }
    {
        SqlitePrefs prefs(data);
        for (const auto& [key, value] : SampleValues) {
            EXPECT_TRUE(prefs.HasKey(key)) << key;
            // The default 99 is none of the sample values, so a lost key cannot pass by returning
            // its default.
            EXPECT_EQ(prefs.GetInt(key, 99), value) << key;
        }
    }
    EXPECT_TRUE(warnings.Take().empty());

    RawDb raw(data / "prefs.sqlite");
    // WAL mode is recorded in the database file itself, so a connection that never asked for it
    // still reports it.
    EXPECT_EQ(raw.Rows("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    // SQLite keeps the text of the CREATE statement, so this compares spelling and spacing too,
    // and an equivalent table written differently fails. The one-element list also means that no
    // second table exists.
    EXPECT_EQ(raw.Rows("SELECT sql FROM sqlite_schema WHERE type = 'table'"),
        std::vector<std::string>{"CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)"});
    // The count reaches the sample size of 12 only if each key has its own row and both columns
    // have the right storage class. One value stored as text would give 11.
    EXPECT_EQ(raw.Rows("SELECT count(*) FROM prefs WHERE typeof(value) = 'integer' AND typeof(key) = 'text'"),
        std::vector<std::string>{std::to_string(SampleValues.size())});
    // The doubled quote is SQL's way to write one quote, so this looks up the hostile key
    // literally. Finding its 8 shows that the key was stored as data and not run.
    EXPECT_EQ(raw.Rows("SELECT value FROM prefs WHERE key = 'x''); DROP TABLE prefs; --'"),
        std::vector<std::string>{"8"});
}

TEST(SqlitePrefs, MissingKeysReadTheirDefault)
{
    TempFolder folder;
    SqlitePrefs prefs(folder.Path());
    EXPECT_FALSE(prefs.HasKey("zd_current_level"));
    // Without a second argument the default is 0.
    EXPECT_EQ(prefs.GetInt("zd_current_level"), 0);
    EXPECT_EQ(prefs.GetInt("vibro_enabled", 1), 1);
    EXPECT_EQ(prefs.GetInt("c_wallet_2", -5), -5);
    // A flush with nothing pending counts as success, and the file exists although no value was
    // ever set.
    EXPECT_TRUE(prefs.Flush());
    EXPECT_TRUE(fs::exists(folder.File()));
}

TEST(SqlitePrefs, ReadsSeeWritesAtOnceAndTheFileOnlyAfterFlush)
{
    TempFolder folder;
    SqlitePrefs prefs(folder.Path());
    prefs.SetInt("c_wallet_0", 5);
    prefs.SetInt("c_wallet_0", 6);
    prefs.SetInt("c_wallet_1", 1);
    EXPECT_EQ(prefs.GetInt("c_wallet_0"), 6);
    {
        // A separate connection sees only committed data, so an empty result means the writes
        // above are still held by the store. The block closes this reader before the flush.
        RawDb raw(folder.File());
        EXPECT_TRUE(raw.Rows("SELECT key FROM prefs").empty());
    }
    ASSERT_TRUE(prefs.Flush());
    RawDb raw(folder.File());
    // Rows joins the columns of a row with a bar. The two writes to c_wallet_0 end as one row with
    // the later value, 6.
    EXPECT_EQ(raw.Rows("SELECT key, value FROM prefs ORDER BY key"),
        (std::vector<std::string>{"c_wallet_0|6", "c_wallet_1|1"}));
}

TEST(SqlitePrefs, DeleteKeyAndDeleteAllPersist)
{
    TempFolder folder;
    {
        SqlitePrefs prefs(folder.Path());
        prefs.SetInt("a", 1);
        prefs.SetInt("b", 2);
        prefs.SetInt("c", 3);
        ASSERT_TRUE(prefs.Flush());

        prefs.DeleteKey("a");
        // Deleting a key that was never set must not disturb the flush that follows.
        prefs.DeleteKey("never-set");
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_EQ(prefs.GetInt("a", 42), 42);
        // Set after delete within one flush: the later change wins.
        prefs.DeleteKey("b");
        prefs.SetInt("b", 20);
        ASSERT_TRUE(prefs.Flush());
    }
    {
        SqlitePrefs prefs(folder.Path());
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_EQ(prefs.GetInt("b"), 20);
        EXPECT_EQ(prefs.GetInt("c"), 3);

        prefs.DeleteAll();
        EXPECT_FALSE(prefs.HasKey("b"));
        EXPECT_FALSE(prefs.HasKey("c"));
        // Set after the clear and flushed together with it: the clear has to reach the file first,
        // or d would be wiped too.
        prefs.SetInt("d", 4);
        ASSERT_TRUE(prefs.Flush());
    }
    {
        SqlitePrefs prefs(folder.Path());
        EXPECT_FALSE(prefs.HasKey("b"));
        EXPECT_FALSE(prefs.HasKey("c"));
        EXPECT_EQ(prefs.GetInt("d"), 4);
        // Closing commits what was not flushed yet.
        prefs.SetInt("e", 5);
        // d was committed as 4 by the previous store, so closing must carry a pending delete to
        // the file as well as the new value of e.
        prefs.DeleteKey("d");
    }
    SqlitePrefs prefs(folder.Path());
    EXPECT_FALSE(prefs.HasKey("d"));
    EXPECT_EQ(prefs.GetInt("e"), 5);
}

// One way to spoil the store's file. Name becomes the last part of a generated test name, so it
// must be unique and hold only letters, digits and underscores. Make is a plain function pointer,
// so the lambdas in the table cannot capture anything.
struct BadFile {
    const char* Name;
    // Leaves an unusable prefs.sqlite (and maybe companions) in the folder.
    void (*Make)(const TempFolder& folder);
};

// Writes enough rows to fill many database pages, so that cutting the file removes real data. The
// store closes on return, which brings the log's contents into the main file before a caller
// resizes it. A failed ASSERT leaves only this helper, not the test that called it.
void MakeStoreWithManyKeys(const TempFolder& folder)
{
    SqlitePrefs prefs(folder.Path());
    for (int i = 0; i < 3000; ++i) {
        prefs.SetInt("key_" + std::to_string(i), i);
    }
    ASSERT_TRUE(prefs.Flush());
}

const BadFile BadFiles[] = {
    {"GarbageBytes",
        [](const TempFolder& folder) {
            std::string bytes;
            for (int i = 0; i < 8192; ++i) {
                // The formula gives the same bytes on every run: 13 for i = 0, then 7932 % 251 =
                // 151 for i = 1. The file therefore does not begin with SQLite's signature.
                bytes.push_back(static_cast<char>((i * 7919 + 13) % 251));
            }
            WriteBytes(folder.File(), bytes);
        }},
    {"GarbageWithCompanions",
        [](const TempFolder& folder) {
            WriteBytes(folder.File(), std::string(4096, '\x5a'));
            // These are the names SQLite gives to the log and shared index beside a database. Left
            // in place, they would be taken for companions of the fresh file.
            WriteBytes(folder.File().string() + "-wal", "not a wal");
            WriteBytes(folder.File().string() + "-shm", "not a shm");
        }},
    {"TruncatedToHalf",
        [](const TempFolder& folder) {
            MakeStoreWithManyKeys(folder);
            // The header survives this cut, so the file still begins like a database and only the
            // missing pages give it away.
            fs::resize_file(folder.File(), fs::file_size(folder.File()) / 2);
        }},
    {"TruncatedInsideHeader",
        [](const TempFolder& folder) {
            MakeStoreWithManyKeys(folder);
            // An SQLite header takes 100 bytes, so 60 leave not even that complete.
            fs::resize_file(folder.File(), 60);
        }},
    {"WrongColumns",
        [](const TempFolder& folder) {
            RawDb raw(folder.File());
            // A sound database whose prefs table has text values and no primary key: the damage is
            // in the shape, not in the bytes.
            raw.Exec("CREATE TABLE prefs(key TEXT, value TEXT); INSERT INTO prefs VALUES('c_wallet_0', 'lots')");
        }},
    {"ValueMayBeNull",
        [](const TempFolder& folder) {
            RawDb raw(folder.File());
            // Only the NOT NULL is missing compared with the store's own table, so this case shows
            // how exact the shape check has to be.
            raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER); INSERT INTO prefs VALUES('c_wallet_0', 3)");
        }},
    {"PrefsIsAView",
        [](const TempFolder& folder) {
            RawDb raw(folder.File());
            // A view answers the same SELECT as the table would, but it cannot take writes.
            raw.Exec("CREATE VIEW prefs AS SELECT 'c_wallet_0' AS key, 3 AS value");
        }},
    {"FileIsAFolder",
        [](const TempFolder& folder) {
            fs::create_directory(folder.File());
            // A file inside makes it possible to check that the folder's contents move along with
            // it.
            WriteBytes(folder.File() / "inside", "kept");
        }},
};

class SqlitePrefsBadFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(SqlitePrefsBadFile, IsMovedAsideWithOneWarningAndAFreshFileWorks)
{
    TempFolder folder;
    GetParam().Make(folder);
    ASSERT_TRUE(fs::exists(folder.File()));
    bool wasFolder = fs::is_directory(folder.File());
    // Read before the store opens, because opening is what moves the file away.
    std::string originalBytes = wasFolder ? std::string() : ReadBytes(folder.File());
    // Stays empty for the cases that leave no log, and the companion checks further down are then
    // skipped.
    std::string originalWal = ReadBytes(folder.File().string() + "-wal");

    fs::path moved;
    {
        WarningCapture capture;
        SqlitePrefs prefs(folder.Path());
        std::vector<std::string> warnings = capture.Take();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("prefs.sqlite"), std::string::npos) << warnings[0];
        EXPECT_TRUE(prefs.IsPersistent());

        moved = prefs.MovedAsidePath();
        EXPECT_EQ(moved.parent_path(), folder.Path());
        // A search that starts at position 0 and may only go backwards can match nowhere but at
        // the start, so this is a prefix test.
        EXPECT_EQ(moved.filename().string().rfind("prefs.sqlite.corrupt-", 0), 0u) << moved;
        EXPECT_NE(warnings[0].find(moved.filename().string()), std::string::npos) << warnings[0];

        // Some of the bad files hold a c_wallet_0 and the truncated ones held a key_1. Neither may
        // show through in the fresh store.
        EXPECT_FALSE(prefs.HasKey("c_wallet_0"));
        EXPECT_EQ(prefs.GetInt("key_1", -1), -1);
        prefs.SetInt("c_wallet_0", 77);
        EXPECT_TRUE(prefs.Flush());
    }

    // The bad file is kept byte for byte, its companions beside it under the same new name.
    if (wasFolder) {
        EXPECT_EQ(ReadBytes(moved / "inside"), "kept");
    } else {
        // Comparing inside EXPECT_TRUE keeps thousands of binary bytes out of the output when the
        // check fails.
        EXPECT_TRUE(ReadBytes(moved) == originalBytes) << "the moved file differs from the bad one";
    }
    if (!originalWal.empty()) {
        EXPECT_TRUE(ReadBytes(moved.string() + "-wal") == originalWal) << "the moved WAL differs";
        EXPECT_TRUE(fs::exists(moved.string() + "-shm"));
    }

    WarningCapture capture;
    // The second opening finds a good file, so it has nothing to warn about. Its moved-aside path
    // is empty because the path tells what this object's own opening moved, not what an earlier
    // one did.
    SqlitePrefs reopened(folder.Path());
    EXPECT_TRUE(capture.Take().empty());
    EXPECT_TRUE(reopened.MovedAsidePath().empty());
    EXPECT_EQ(reopened.GetInt("c_wallet_0"), 77);
}

// The name function makes each case selectable by a filter, for example one ending in
// /TruncatedToHalf, where gtest would otherwise number the cases.
INSTANTIATE_TEST_SUITE_P(Files, SqlitePrefsBadFile, ::testing::ValuesIn(BadFiles),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(SqlitePrefs, TwoBadFilesInARowAreBothKept)
{
    TempFolder folder;
    WriteBytes(folder.File(), std::string(2048, '\x01'));
    // The temporary store is destroyed at the end of this statement, so the fresh file is closed
    // before the next line overwrites it with bad bytes.
    fs::path first = SqlitePrefs(folder.Path()).MovedAsidePath();
    WriteBytes(folder.File(), std::string(2048, '\x02'));
    fs::path second = SqlitePrefs(folder.Path()).MovedAsidePath();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // Both moves can fall within the same moment, so the chosen name has to differ even then, or
    // the second file would replace the first.
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadBytes(first), std::string(2048, '\x01'));
    EXPECT_EQ(ReadBytes(second), std::string(2048, '\x02'));
}

TEST(SqlitePrefs, AnEmptyFileOrAForeignTableIsNotCorruption)
{
    TempFolder folder;
    // A store cut to 0 bytes opens as new (nothing to move aside), but says its values are gone.
    WriteBytes(folder.File(), "");
    {
        WarningCapture capture;
        SqlitePrefs prefs(folder.Path());
        const std::vector<std::string> warnings = capture.Take();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("was empty (0 bytes): the saved values were lost"), std::string::npos)
            << warnings[0];
        EXPECT_TRUE(prefs.MovedAsidePath().empty());
        EXPECT_TRUE(prefs.IsPersistent());
        prefs.SetInt("a", 1);
    }
    {
        WarningCapture capture; // a store that never existed is simply new
        TempFolder fresh;
        SqlitePrefs prefs(fresh.Path());
        EXPECT_TRUE(capture.Take().empty());
    }
    {
        RawDb raw(folder.File());
        // A table the store does not know sits beside prefs. It must neither cause a warning nor
        // cost the value of a saved above.
        raw.Exec("CREATE TABLE notes(text TEXT)");
    }
    WarningCapture capture;
    SqlitePrefs prefs(folder.Path());
    EXPECT_TRUE(capture.Take().empty());
    EXPECT_EQ(prefs.GetInt("a"), 1);
}

TEST(SqlitePrefs, RowsWithoutA32BitIntegerReadAsDefaultsWithOneWarning)
{
    TempFolder folder;
    {
        SqlitePrefs prefs(folder.Path());
        prefs.SetInt("good", 5);
    }
    {
        RawDb raw(folder.File());
        // Integer affinity converts only what fits without loss, so 'abc' stays text and 1.5 stays
        // real. 4294967296 is 2 to the power 32, a valid SQLite integer but too big for 32 bits.
        // The NULL key is accepted because SQLite allows NULL in a primary key that is not an
        // INTEGER one.
        raw.Exec("INSERT INTO prefs VALUES('text', 'abc'), ('big', 4294967296), ('real', 1.5), (NULL, 3)");
    }
    WarningCapture capture;
    SqlitePrefs prefs(folder.Path());
    std::vector<std::string> warnings = capture.Take();
    ASSERT_EQ(warnings.size(), 1u);
    // The row with the NULL key is counted although its value 3 would be fine, and one warning
    // covers all four rows.
    EXPECT_NE(warnings[0].find("4 row(s)"), std::string::npos) << warnings[0];
    EXPECT_TRUE(prefs.MovedAsidePath().empty());
    EXPECT_EQ(prefs.GetInt("good"), 5);
    for (const char* key : {"text", "big", "real"}) {
        EXPECT_FALSE(prefs.HasKey(key)) << key;
        EXPECT_EQ(prefs.GetInt(key, -1), -1) << key;
    }
    // A new value replaces the bad row.
    prefs.SetInt("big", 6);
    // The file still holds a row for big although HasKey denied it, so the flush has to replace
    // that row. A plain insert would break the primary key.
    ASSERT_TRUE(prefs.Flush());
    RawDb raw(folder.File());
    EXPECT_EQ(raw.Rows("SELECT typeof(value), value FROM prefs WHERE key = 'big'"),
        std::vector<std::string>{"integer|6"});
}

TEST(SqlitePrefs, AFolderThatCannotBeCreatedKeepsValuesInMemory)
{
    TempFolder folder;
    // Root may write anywhere, but nobody can create a folder below a plain file.
    WriteBytes(folder.Path() / "plain-file", "x");
    fs::path data = folder.Path() / "plain-file" / "data";
    // The second target is an empty path, meaning no folder was given. Both must end in the same
    // memory-only state.
    for (const fs::path& target : {data, fs::path()}) {
        WarningCapture capture;
        SqlitePrefs prefs(target);
        std::vector<std::string> warnings = capture.Take();
        ASSERT_EQ(warnings.size(), 1u) << target;
        EXPECT_NE(warnings[0].find("memory"), std::string::npos) << warnings[0];
        EXPECT_FALSE(prefs.IsPersistent());

        prefs.SetInt("c_wallet_0", 3);
        EXPECT_EQ(prefs.GetInt("c_wallet_0"), 3);
        EXPECT_TRUE(prefs.HasKey("c_wallet_0"));
        // Nothing was made durable, and the store says so.
        EXPECT_FALSE(prefs.Flush());
        prefs.DeleteAll();
        EXPECT_FALSE(prefs.HasKey("c_wallet_0"));
    }
    // The failed attempt must not leave a partial folder or file beside the plain one.
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"plain-file"});
}

TEST(SqlitePrefs, AFlushThatCannotCommitFailsKeepsTheChangesAndRetries)
{
    TempFolder folder;
    SqlitePrefs prefs(folder.Path());
    prefs.SetInt("c_wallet_0", 1);
    ASSERT_TRUE(prefs.Flush());
    {
        // Another process holding the write lock past the busy timeout.
        RawDb other(folder.File());
        // BEGIN IMMEDIATE takes the write lock at once instead of at the first write, so the store
        // is shut out although nothing is changed here.
        other.Exec("BEGIN IMMEDIATE");
        WarningCapture capture;
        prefs.SetInt("c_wallet_0", 2);
        // The flush does not wait for the lock (no busy timeout once open): it fails at once and
        // the change stays pending for a later frame's retry.
        EXPECT_FALSE(prefs.Flush());
        EXPECT_TRUE(prefs.HasPending());
        prefs.SetInt("c_wallet_1", 9);
        EXPECT_FALSE(prefs.Flush());
        // Two flushes failed but only one warning was logged, so retrying every frame does not
        // flood the log.
        EXPECT_EQ(capture.Take().size(), 1u);
        EXPECT_EQ(prefs.GetInt("c_wallet_0"), 2);
        other.Exec("ROLLBACK");
    }
    EXPECT_TRUE(prefs.HasPending());
    // This commit carries both changes, the one made before the first failure and the one made
    // between the two.
    EXPECT_TRUE(prefs.Flush());
    EXPECT_FALSE(prefs.HasPending());
    RawDb raw(folder.File());
    EXPECT_EQ(raw.Rows("SELECT key, value FROM prefs ORDER BY key"),
        (std::vector<std::string>{"c_wallet_0|2", "c_wallet_1|9"}));
}

TEST(SqlitePrefs, ALockedFileAtOpenIsLeftAloneAndValuesStayInMemory)
{
    TempFolder folder;
    {
        SqlitePrefs prefs(folder.Path());
        prefs.SetInt("c_wallet_0", 4);
    }
    {
        RawDb other(folder.File());
        // An exclusive lock in rollback-journal terms: no other connection may even read.
        other.Exec("PRAGMA journal_mode=DELETE; PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE");
        WarningCapture capture;
        SqlitePrefs prefs(folder.Path());
        // A lock is not damage. Moving the file aside would pull it away from the connection that
        // is using it, so the store warns once and works in memory.
        EXPECT_EQ(capture.Take().size(), 1u);
        EXPECT_FALSE(prefs.IsPersistent());
        EXPECT_TRUE(prefs.MovedAsidePath().empty());
        // Under exclusive locking mode the end of a transaction does not release the file lock;
        // closing the connection does. The block therefore has to end before the next store opens.
        other.Exec("COMMIT");
    }
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"prefs.sqlite"});
    SqlitePrefs prefs(folder.Path());
    EXPECT_EQ(prefs.GetInt("c_wallet_0"), 4);
}

// Leaves prefs.sqlite-wal behind as a killed process would: the child commits and exits without
// closing (no checkpoint), so the committed values live only in the log.
void WriteAndDieLeavingTheLog(const fs::path& folder, int value)
{
    const pid_t child = fork();
    if (child == 0) {
        SqlitePrefs prefs(folder);
        prefs.SetInt("c_wallet_0", value);
        // _exit runs no destructors, so the database is never closed. The exit code carries the
        // result of the flush to the parent, which would not see an assertion that failed in the
        // child.
        _exit(prefs.Flush() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Without a surviving log the tests built on this helper would prove nothing about replay.
    ASSERT_TRUE(fs::exists(folder / "prefs.sqlite-wal"));
}

// What a checkpoint killed half-way leaves: it had set out to copy the log's frames (the count of
// frames to copy in the log's shared index is above the count copied) and had written the
// database after the log.
void InterruptCheckpoint(const fs::path& folder)
{
    std::string index = ReadBytes(folder / "prefs.sqlite-shm");
    // Guards the fixed offsets below: the four bytes written at 128 end at 132, inside the buffer.
    ASSERT_GE(index.size(), 136u);
    std::uint32_t frames = 0; // the last frame in the log, from the index's header
    // The index is kept in the machine's own byte order, so a plain copy reads the number
    // correctly.
    std::memcpy(&frames, index.data() + 16, sizeof frames);
    ASSERT_GT(frames, 0u);
    std::memcpy(index.data() + 128, &frames, sizeof frames);
    WriteBytes(folder / "prefs.sqlite-shm", index);
    // Dates the log five seconds before the database, just as the restored case does, so the file
    // times alone cannot tell the two cases apart.
    fs::last_write_time(folder / "prefs.sqlite-wal", fs::last_write_time(folder / "prefs.sqlite") - std::chrono::seconds(5));
}

// A log written on top of the file (a crash, or a checkpoint cut short by one, which wrote the
// file after the log) is replayed; one older than the file (the file was restored from a backup
// beside the previous run's log) is kept aside and never replaces the restored values.
TEST(SqlitePrefs, AWriteAheadLogIsReplayedOnlyIntoTheFileItWasWrittenFor)
{
    enum class Case { Crash, CheckpointCut, Restored };
    for (Case c : {Case::Crash, Case::CheckpointCut, Case::Restored}) {
        const bool restored = c == Case::Restored;
        SCOPED_TRACE(restored ? "restored store beside an old log" : c == Case::Crash ? "crash" : "checkpoint cut short");
        TempFolder folder;
        {
            SqlitePrefs prefs(folder.Path());
            prefs.SetInt("c_wallet_0", 100);
        }
        // Taken after the store has closed, so these bytes hold the value 100 without needing a
        // log.
        const std::string backup = ReadBytes(folder.File());
        WriteAndDieLeavingTheLog(folder.Path(), 200);
        if (c == Case::CheckpointCut) InterruptCheckpoint(folder.Path());
        if (restored) {
            WriteBytes(folder.File(), backup);
            // Make the order of the two writes plain to the file system, whatever its clock grain.
            fs::last_write_time(folder.Path() / "prefs.sqlite-wal",
                fs::last_write_time(folder.File()) - std::chrono::seconds(5));
        }
        WarningCapture capture;
        SqlitePrefs prefs(folder.Path());
        const std::vector<std::string> warnings = capture.Take();
        // The log holds 200 and the backup 100, so the number shows directly whether the log was
        // replayed.
        EXPECT_EQ(prefs.GetInt("c_wallet_0"), restored ? 100 : 200);
        EXPECT_TRUE(prefs.IsPersistent());
        if (!restored) {
            EXPECT_TRUE(warnings.empty());
            continue;
        }
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("is older than"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("kept aside as"), std::string::npos) << warnings[0];
        const std::vector<std::string> files = FilesIn(folder.Path());
        // The store is still open and may have companions of its own in the folder, so this looks
        // for one matching name and not for an exact list.
        EXPECT_TRUE(std::any_of(files.begin(), files.end(),
            [](const std::string& name) { return name.rfind("prefs.sqlite-wal.stale-", 0) == 0; }))
            << ::testing::PrintToString(files);
    }
}

// A data folder this process may not write: the saved values are still read (and said to be kept
// in memory from now on). Run in a child that gives up root, which may write anywhere.
TEST(SqlitePrefsDeathTest, AReadOnlyFolderStillGivesItsSavedValues)
{
    // In this style the child starts the test program again and repeats the setup above
    // EXPECT_EXIT before it runs the statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder folder;
    const fs::path data = folder.Path() / "data";
    {
        SqlitePrefs prefs(data);
        prefs.SetInt("c_wallet_0", 1234567);
        prefs.SetInt("vibro_enabled", 0);
    }
    // The child may go on as another user, who needs to pass through this folder to reach the data
    // below it.
    fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    // Without write permission on the folder no log, index or renamed file can be created in it.
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(data / "prefs.sqlite", fs::perms::owner_read | fs::perms::others_read);
    // The exit code is the child's only report: 0 if all checks held, 1 if one failed, 3 if it
    // could not give up root. The second store must still read 1234567, because the 5 never left
    // the first one's memory. The empty pattern accepts whatever the child prints.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
                std::_Exit(3);
            }
            Core::ScopedLogCapture log;
            SqlitePrefs prefs(data);
            prefs.SetInt("c_wallet_0", 5); // kept in memory
            const bool ok = prefs.GetInt("c_wallet_0") == 5 && prefs.GetInt("vibro_enabled", 1) == 0 &&
                !prefs.IsPersistent() && !prefs.Flush() && log.Contains("its saved values are read");
            SqlitePrefs again(data);
            std::_Exit(ok && again.GetInt("c_wallet_0") == 1234567 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Files can only be removed from a folder that is writable, so the permission is restored
    // before cleanup.
    fs::permissions(data, fs::perms::owner_all);
    fs::permissions(data / "prefs.sqlite", fs::perms::owner_read | fs::perms::owner_write);
}

} // namespace
} // namespace Engine::Prefs
