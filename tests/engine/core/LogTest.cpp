/*
 * Checks the logging front end through its sinks: messages go in through the static Log calls and
 * are read back from a scoped capture, a hand-written sink or captured stderr. The current sink
 * and the minimum level are shared by the whole process, so each test that changes one puts it
 * back before it ends. The default-sink test relies on the starting level being Warning.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace Engine::Core {
namespace {

TEST(LogTest, CaptureRecordsLevelsTextVerbatimAndContext) {
    ScopedLogCapture capture;
    // Markup, a line break and printf-style specifiers are all in the text, so it comes back equal
    // only if nothing formats, strips or splits it.
    const std::string tagged = "<color=darkblue>LevelSpawner:</color> Addresables load operation failed "
                               "<color=red>FailedAdress: levels/1</color>\nLOOK AT: %s %d";
    Log::Info("starting");
    Log::Warning("Animator not set", "Coin (DestroyAfter)");
    Log::Error(tagged);

    // Fatal on a wrong count, because the indexing below would otherwise read past the end.
    ASSERT_EQ(capture.Lines().size(), 3u);
    EXPECT_EQ(capture.Lines()[0].Level, LogLevel::Info);
    EXPECT_EQ(capture.Lines()[1].Text, "Animator not set");
    EXPECT_EQ(capture.Lines()[1].Context, "Coin (DestroyAfter)");
    EXPECT_EQ(capture.Lines()[2].Text, tagged);
    EXPECT_EQ(capture.Lines()[2].Context, "");
    EXPECT_EQ(capture.Count(LogLevel::Info), 1u);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(capture.Contains("FailedAdress: levels/1"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Animator"));
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "Animator"));
    EXPECT_FALSE(capture.Contains("not logged"));
}

TEST(LogTest, CapturesNestAndRestoreThePreviousSink) {
    ILogSink* const before = &Log::CurrentSink();
    {
        ScopedLogCapture outer;
        {
            ScopedLogCapture inner;
            Log::Warning("inner");
            EXPECT_EQ(inner.Count(LogLevel::Warning), 1u);
        }
        Log::Warning("outer");
        ASSERT_EQ(outer.Lines().size(), 1u);
        EXPECT_EQ(outer.Lines()[0].Text, "outer");
    }
    EXPECT_EQ(&Log::CurrentSink(), before);
}

// Recording sink standing in for a platform console.
struct CountingSink final : ILogSink {
    int Lines = 0;
    void Write(LogLevel, std::string_view, std::string_view) override { ++Lines; }
};

TEST(LogTest, SetSinkReturnsThePreviousAndNullRestoresTheDefault) {
    CountingSink sink;
    ILogSink* previous = Log::SetSink(&sink);
    EXPECT_EQ(previous, &Log::DefaultSink());
    // An Info message reaches this sink although the default minimum level is Warning, so the
    // level filter belongs to the default sink.
    Log::Info("counted");
    // Passing null also detaches the local sink before it goes out of scope.
    EXPECT_EQ(Log::SetSink(nullptr), &sink);
    EXPECT_EQ(&Log::CurrentSink(), &Log::DefaultSink());
    EXPECT_EQ(sink.Lines, 1);
}

TEST(LogTest, DefaultSinkWritesLevelPrefixAndHonoursMinimumLevel) {
    EXPECT_EQ(Log::MinimumLevel(), LogLevel::Warning);
    const LogLevel saved = Log::MinimumLevel();
    testing::internal::CaptureStderr();
    Log::Info("hidden info");
    Log::Warning("shown warning", "Tile 3");
    Log::Error("shown error");
    Log::SetMinimumLevel(LogLevel::Info);
    Log::Info("shown info");
    Log::SetMinimumLevel(LogLevel::Error);
    Log::Warning("hidden warning");
    const std::string out = testing::internal::GetCapturedStderr();
    Log::SetMinimumLevel(saved);

    EXPECT_EQ(out, "warning: shown warning [Tile 3]\nerror: shown error\ninfo: shown info\n");
}

} // namespace
} // namespace Engine::Core
