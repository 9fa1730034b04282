// Saved records in the preferences' file: their own table, whole-record replacement, setting a
// record aside, and the file shared with the integer preferences.

#include "engine/prefs/SqliteRecordStore.h"

#include "engine/prefs/SqlitePrefs.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Engine::Prefs {
namespace {

using Testing::RawDb;
using Testing::TempFolder;
using Testing::WarningCapture;

TEST(SqliteRecordStore, RecordsShareThePreferencesFileInATableOfTheirOwn) {
    TempFolder folder;
    WarningCapture warnings;
    {
        SqlitePrefs prefs(folder.Path());
        // Both stores keep the same file open at once, so each has to commit while the other one
        // is still connected.
        SqliteRecordStore records(folder.Path());
        ASSERT_TRUE(records.IsPersistent());
        EXPECT_EQ(records.FilePath(), folder.File());
        prefs.SetInt("zd_current_level", 3);
        ASSERT_TRUE(prefs.Flush());
        // A record that was never written is an empty optional, which differs from a record with
        // empty data.
        EXPECT_FALSE(records.Read("round").has_value());
        ASSERT_TRUE(records.Write("round", 1, R"({"money":12})"));
        // A write replaces the whole record, version included.
        ASSERT_TRUE(records.Write("round", 2, R"({"money":40})"));
        ASSERT_TRUE(records.Write("other", 7, "x"));
        EXPECT_TRUE(records.Flush());
    }
    SqlitePrefs prefs(folder.Path());
    SqliteRecordStore records(folder.Path());
    EXPECT_EQ(prefs.GetInt("zd_current_level"), 3);
    const auto round = records.Read("round");
    ASSERT_TRUE(round.has_value());
    // Version 2 and money 40 both come from the second write; nothing of the first one, 1 and 12,
    // is left.
    EXPECT_EQ(round->Version, 2);
    EXPECT_EQ(round->Data, R"({"money":40})");

    ASSERT_TRUE(records.Remove("other"));
    EXPECT_FALSE(records.Read("other").has_value());
    // Removing a record that does not exist counts as success, since the wanted state already
    // holds.
    EXPECT_TRUE(records.Remove("never-written"));

    RawDb raw(folder.File());
    // Each table lists only its own store's entries, so neither store has written into the
    // other's.
    EXPECT_EQ(raw.Rows("SELECT key, value FROM prefs"), std::vector<std::string>{"zd_current_level|3"});
    EXPECT_EQ(raw.Rows("SELECT name, version FROM saved_records"), std::vector<std::string>{"round|2"});
    EXPECT_EQ(raw.Rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_TRUE(warnings.Take().empty());
}

TEST(SqliteRecordStore, AProcessKilledAfterAFlushLeavesItsRecordsAndNoLogToSetAside) {
    TempFolder folder;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SqlitePrefs prefs(folder.Path());
        SqliteRecordStore records(folder.Path());
        prefs.SetInt("zd_current_level", 2);
        // The chain stops at the first failure, so exit code 0 means that the preference and the
        // record were both committed.
        const bool ok = prefs.Flush() && records.Write("round", 1, "before the pause") && records.Flush();
        _exit(ok ? 0 : 1); // killed in the background: nothing is closed
    }
    int status = 0;
    // The child must be gone before the parent opens the file, or its connections would still be
    // alive.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    WarningCapture warnings;
    SqlitePrefs prefs(folder.Path());
    SqliteRecordStore records(folder.Path());
    EXPECT_EQ(prefs.GetInt("zd_current_level"), 2);
    ASSERT_TRUE(records.Read("round").has_value());
    EXPECT_EQ(records.Read("round")->Data, "before the pause");
    // Silence matters as much as the values: a leftover log judged older than the file would have
    // been set aside with a warning.
    EXPECT_TRUE(warnings.Take().empty());
}

TEST(SqliteRecordStore, SetAsideMovesTheRecordAndReplacesAnOlderOneSetAside) {
    TempFolder folder;
    SqliteRecordStore records(folder.Path());
    // Occupies the target name first, so the move has to replace a record and not merely create
    // one.
    ASSERT_TRUE(records.Write("round.set-aside", 0, "older"));
    ASSERT_TRUE(records.Write("round", 0, "old format"));
    ASSERT_TRUE(records.SetAside("round", "round.set-aside"));
    EXPECT_FALSE(records.Read("round").has_value());
    const auto aside = records.Read("round.set-aside");
    ASSERT_TRUE(aside.has_value());
    EXPECT_EQ(aside->Version, 0);
    // Both records have version 0, so only the data shows which of them survived.
    EXPECT_EQ(aside->Data, "old format");
    // Nothing to move: nothing happens, the record set aside stays.
    EXPECT_TRUE(records.SetAside("round", "round.set-aside"));
    EXPECT_EQ(records.Read("round.set-aside")->Data, "old format");
}

TEST(SqliteRecordStore, AVersionThatIsNoIntegerReadsAsUnknown) {
    TempFolder folder;
    { SqliteRecordStore records(folder.Path()); }
    {
        // The store opened and closed above has created the table, which lets this insert rely on
        // its columns.
        RawDb raw(folder.File());
        raw.Exec("INSERT INTO saved_records(name, version, data) VALUES('round', 'two', 'text')");
    }
    SqliteRecordStore records(folder.Path());
    const auto round = records.Read("round");
    ASSERT_TRUE(round.has_value());
    // A version that cannot be read does not cost the record its data; the caller gets the text
    // with a marker in place of the number.
    EXPECT_EQ(round->Version, StoredRecord::UnknownVersion);
    EXPECT_EQ(round->Data, "text");
}

TEST(SqliteRecordStore, ATableOfAnotherShapeIsLeftAloneAndRecordsStayInMemory) {
    TempFolder folder;
    {
        RawDb raw(folder.File());
        // Only the name column matches by name. There is no version, and the content column is
        // called body.
        raw.Exec("CREATE TABLE saved_records(name TEXT, body BLOB)");
        raw.Exec("INSERT INTO saved_records VALUES('round', x'00')");
    }
    WarningCapture warnings;
    SqliteRecordStore records(folder.Path());
    EXPECT_FALSE(records.IsPersistent());
    const auto logged = warnings.Take();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("saved_records"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("left as it is"), std::string::npos) << logged[0];

    // Still usable for this run, but nothing claims to be durable.
    EXPECT_FALSE(records.Write("round", 1, "kept"));
    EXPECT_EQ(records.Read("round")->Data, "kept");
    // The move also takes effect in memory while reporting false.
    EXPECT_FALSE(records.SetAside("round", "aside"));
    EXPECT_EQ(records.Read("aside")->Data, "kept");

    RawDb raw(folder.File());
    // The original row is unchanged and neither of this run's records has reached the file.
    EXPECT_EQ(raw.Rows("SELECT name, hex(body) FROM saved_records"), std::vector<std::string>{"round|00"});
}

TEST(SqliteRecordStore, WithoutAFolderRecordsLiveInMemory) {
    WarningCapture warnings;
    // The braces give an empty path, so there is no place for a file.
    SqliteRecordStore records({});
    EXPECT_FALSE(records.IsPersistent());
    EXPECT_EQ(warnings.Take().size(), 1u);
    EXPECT_FALSE(records.Write("round", 1, "a"));
    EXPECT_EQ(records.Read("round")->Version, 1);
    // The record is gone for this run, as the next read shows, yet the result is false because no
    // file was changed.
    EXPECT_FALSE(records.Remove("round"));
    EXPECT_FALSE(records.Read("round").has_value());
    // Even with no records left, a store without a file does not report a successful flush.
    EXPECT_FALSE(records.Flush());
}

} // namespace
} // namespace Engine::Prefs
