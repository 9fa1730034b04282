/*
 * Checks frame pacing against a clock moved by hand, so the timings are exact and no test really
 * waits. NextFrame sleeps for what is left of the target interval and returns the time since the
 * previous call, with 0 for the first. The tests add work time to the clock between calls and
 * compare both the returned time and the recorded sleeps. A separate table covers reading and
 * writing screen sizes as text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/platform/FramePacer.h"
#include "engine/platform/ScreenSize.h"

namespace Engine::Platform {
namespace {

// A clock that only moves when the pacer sleeps or the test says so.
struct FakeClock {
    double Now = 100.0;
    std::vector<double> Sleeps;
    // Both callbacks capture this, so the clock must outlive the pacer and stay where it is.
    FramePacer Pacer() {
        return FramePacer([this] { return Now; },
                          [this](double s) {
                              Sleeps.push_back(s);
                              Now += s;
                          });
    }
};

TEST(FramePacerTest, HoldsTheTargetRateWithoutDrift) {
    FakeClock clock;
    FramePacer pacer = clock.Pacer();
    pacer.SetTargetFrameRate(50);
    EXPECT_EQ(pacer.NextFrame(), 0.0);
    clock.Now += 0.005; // 5 ms of work
    // At 50 frames a second the interval is 0.02 s: 5 ms of work plus a sleep of 15 ms.
    EXPECT_NEAR(pacer.NextFrame(), 0.02, 1e-9);
    ASSERT_EQ(clock.Sleeps.size(), 1u);
    EXPECT_NEAR(clock.Sleeps[0], 0.015, 1e-9);
    // 1000 frames of 5 ms work land exactly on the 20 ms grid.
    for (int i = 0; i < 1000; ++i) {
        clock.Now += 0.005;
        pacer.NextFrame();
    }
    // The first call did not wait, so 1 + 1000 paced frames end at 100 + 20.02. A small error in
    // each frame would add up and show here.
    EXPECT_NEAR(clock.Now, 100.0 + 0.02 * 1001, 1e-6);
}

TEST(FramePacerTest, ALateFrameIsNotFollowedByABurst) {
    FakeClock clock;
    FramePacer pacer = clock.Pacer();
    pacer.SetTargetFrameRate(50);
    pacer.NextFrame();
    clock.Now += 0.5; // a hitch
    EXPECT_NEAR(pacer.NextFrame(), 0.5, 1e-9);
    EXPECT_TRUE(clock.Sleeps.empty());
    // After the 0.5 s hitch the grid starts anew: 1 ms of work is followed by a 19 ms wait, not by
    // short frames that make up lost time.
    clock.Now += 0.001;
    EXPECT_NEAR(pacer.NextFrame(), 0.02, 1e-9); // paced from the hitch, not rushed
}

TEST(FramePacerTest, NoTargetNeverWaitsAndResyncForgetsThePause) {
    FakeClock clock;
    FramePacer pacer = clock.Pacer();
    pacer.SetTargetFrameRate(0);
    pacer.NextFrame();
    clock.Now += 0.003;
    EXPECT_NEAR(pacer.NextFrame(), 0.003, 1e-9);
    clock.Now += 30.0; // in the background
    // Without it the next frame would report the 30 s pause as its length.
    pacer.Resync();
    EXPECT_EQ(pacer.NextFrame(), 0.0);
    EXPECT_TRUE(clock.Sleeps.empty());
}

TEST(ScreenSizeTest, ParsesWidthByHeight) {
    struct Row {
        const char* Text;
        std::optional<ScreenSize> Expected;
    };
    // Either case of x separates the sides, and 16384 is the largest side accepted. A missing
    // side, a sign, a space, a third part or a number too big for 32 bits gives nullopt.
    const Row rows[] = {
        {"1280x720", ScreenSize{1280, 720}},
        {"1080X2340", ScreenSize{1080, 2340}},
        {"1x1", ScreenSize{1, 1}},
        {"16384x16384", ScreenSize{16384, 16384}},
        {"16385x10", std::nullopt},
        {"0x720", std::nullopt},
        {"1280", std::nullopt},
        {"x720", std::nullopt},
        {"1280x", std::nullopt},
        {"-1x720", std::nullopt},
        {"12 80x720", std::nullopt},
        {"99999999999x1", std::nullopt},
        {"1280x720x3", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ParseScreenSize(row.Text), row.Expected) << row.Text;
    EXPECT_EQ(ToString({1080, 2340}), "1080x2340");
}

} // namespace
} // namespace Engine::Platform
