// A writer process flushing as fast as it can is killed with SIGKILL at random moments; after every
// kill the file must be intact and hold, under every key, the last value the writer reported as
// flushed or the one after it (killed after the commit but before the report).

#include "engine/prefs/SqlitePrefs.h"

#include "tests/engine/prefs/PrefsTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <unistd.h>
#include <vector>

namespace Engine::Prefs {
namespace {

using Testing::RawDb;
using Testing::TempFolder;
using Testing::WarningCapture;

const std::vector<std::string> CounterKeys = {
    "c_wallet_0", "c_wallet_1", "M_ZD_SHUFFLE_last_id_value_levels_collection_a", "zd_current_level"};

enum WriterExit { CannotOpen = 10, FlushFailed = 11, PipeFailed = 12 };

// Runs in the child: continues the counter found in the file, sets every key to it, flushes, then
// reports the flushed value through the pipe. Never returns.
[[noreturn]] void RunWriter(const std::filesystem::path& folder, int reportFd)
{
    SqlitePrefs prefs(folder);
    if (!prefs.IsPersistent()) {
        _exit(CannotOpen);
    }
    std::int32_t counter = prefs.GetInt(CounterKeys[0]);
    for (;;) {
        ++counter;
        for (const std::string& key : CounterKeys) {
            prefs.SetInt(key, counter);
        }
        if (!prefs.Flush()) {
            _exit(FlushFailed);
        }
        if (write(reportFd, &counter, sizeof counter) != static_cast<ssize_t>(sizeof counter)) {
            _exit(PipeFailed);
        }
    }
}

// Reports are 4 bytes, below PIPE_BUF, so each write lands whole or not at all. `bytes` may hold
// reports read earlier.
std::vector<std::int32_t> ReadReports(int fd, std::vector<char> bytes = {})
{
    std::vector<std::int32_t> reports;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    for (std::size_t at = 0; at + sizeof(std::int32_t) <= bytes.size(); at += sizeof(std::int32_t)) {
        std::int32_t value = 0;
        std::memcpy(&value, bytes.data() + at, sizeof value);
        reports.push_back(value);
    }
    return reports;
}

TEST(SqlitePrefsKill, AKilledWriterNeverCorruptsOrLosesAFlushedValue)
{
    TempFolder folder;
    {
        SqlitePrefs prefs(folder.Path());
        for (const std::string& key : CounterKeys) {
            prefs.SetInt(key, 0);
        }
        ASSERT_TRUE(prefs.Flush());
    }

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterUs(0, 20000);

    constexpr int Rounds = 80;
    std::int32_t verified = 0;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(fds[0]);
            RunWriter(folder.Path(), fds[1]);
        }
        close(fds[1]);
        // Even rounds count from the start, so some kills land while the writer opens the file;
        // odd rounds from its first flush, so that they land among flushes however loaded the
        // machine is.
        std::vector<char> early;
        if (round % 2 == 1) {
            early.resize(sizeof(std::int32_t));
            if (read(fds[0], early.data(), early.size()) != static_cast<ssize_t>(early.size())) {
                early.clear();
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        std::vector<std::int32_t> reports = ReadReports(fds[0], std::move(early));
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself with code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

        const std::int32_t lowest = reports.empty() ? verified : reports.back();

        // Checked with plain SQLite before the store sees the file: the store would move a bad one aside.
        {
            RawDb raw(folder.File());
            ASSERT_EQ(raw.Rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
            ASSERT_EQ(raw.Rows("SELECT count(*), count(DISTINCT value) FROM prefs"),
                std::vector<std::string>{std::to_string(CounterKeys.size()) + "|1"})
                << "every key present, all from the same flush";
        }
        WarningCapture capture;
        SqlitePrefs prefs(folder.Path());
        ASSERT_TRUE(capture.Take().empty());
        ASSERT_TRUE(prefs.MovedAsidePath().empty());
        for (const std::string& key : CounterKeys) {
            ASSERT_TRUE(prefs.HasKey(key)) << key;
            std::int32_t value = prefs.GetInt(key, -1);
            ASSERT_GE(value, lowest) << key << ": a flushed value was lost";
            ASSERT_LE(value, lowest + 1) << key << ": more than the write in flight appeared";
        }
        verified = prefs.GetInt(CounterKeys[0]);
    }
    // Without flushes between the kills the test would prove nothing.
    EXPECT_GE(verified, Rounds / 2);
}

} // namespace
} // namespace Engine::Prefs
