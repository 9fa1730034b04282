/*
 * Checks how the Clock turns real frame lengths into scaled time, unscaled time and a number of
 * fixed steps. A frame's length is first capped at 0.333 s, then multiplied by the time scale, and
 * the scaled result feeds an accumulator. After Advance, ConsumeFixedSteps takes whole steps out
 * of that accumulator, up to a limit per call, and the fraction stays for later frames. The tests
 * also cover refused input, rounding over long runs and Reset.
 */
#include "engine/core/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Log.h"

namespace Engine::Core {
namespace {

struct FrameCase {
    const char* Name;
    double Real;
    float Scale;
    double Delta;
    double Unscaled;
};

TEST(ClockTest, DeltaIsCappedThenScaled) {
    // The order of cap and scale shows at 2.0 s with scale 2: capping first gives 0.333 × 2 =
    // 0.666, while scaling first would end at 0.333.
    const FrameCase cases[] = {
        {"normal frame", 1.0 / 60.0, 1.0f, 1.0 / 60.0, 1.0 / 60.0},
        {"half speed", 0.02, 0.5f, 0.01, 0.02},
        {"paused", 0.02, 0.0f, 0.0, 0.02},
        {"hitch is capped", 0.5, 1.0f, 0.333, 0.333},
        {"hitch capped before scaling", 2.0, 2.0f, 0.666, 0.333},
        {"exactly the cap", 0.333, 1.0f, 0.333, 0.333},
        {"zero", 0.0, 1.0f, 0.0, 0.0},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Clock clock;
        clock.SetTimeScale(c.Scale);
        // Two equal frames tell the values apart: the deltas describe the last frame, while the
        // times add up both.
        clock.Advance(c.Real);
        clock.Advance(c.Real);
        EXPECT_FLOAT_EQ(clock.DeltaTime(), static_cast<float>(c.Delta));
        EXPECT_FLOAT_EQ(clock.UnscaledDeltaTime(), static_cast<float>(c.Unscaled));
        EXPECT_NEAR(clock.TimeAsDouble(), 2 * c.Delta, 1e-9);
        EXPECT_NEAR(clock.UnscaledTimeAsDouble(), 2 * c.Unscaled, 1e-9);
        EXPECT_EQ(clock.FrameCount(), 2);
    }
}

TEST(ClockTest, TimeScaleChangeAffectsOnlyLaterFrames) {
    Clock clock;
    clock.Advance(0.1);
    clock.SetTimeScale(3.0f);
    clock.Advance(0.1);
    // 0.1 s at scale 1 plus 0.1 s at scale 3 makes 0.4 s; the first frame is not rescaled
    // afterwards.
    EXPECT_NEAR(clock.TimeAsDouble(), 0.4, 1e-9);
    EXPECT_NEAR(clock.UnscaledTimeAsDouble(), 0.2, 1e-9);
}

struct StepCase {
    const char* Name;
    double Real;
    int Frames;
    std::vector<int> FirstSteps; // per frame, from the first
    int TotalSteps;
};

TEST(ClockTest, FixedStepsPerFrame) {
    // At 20 fps a frame holds 2.5 steps: two run and 0.01 s stays, then 0.06 s gives three. At 60
    // fps the sixth frame lands exactly on a step boundary, so rounding must not delay that step.
    const StepCase cases[] = {
        // 1/60 s frames against a 0.02 s step: 5 steps in 6 frames, so one frame in six has none.
        {"60 fps", 1.0 / 60.0, 600, {0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}, 500},
        {"50 fps", 0.02, 1000, {1, 1, 1, 1}, 1000},
        {"20 fps", 0.05, 100, {2, 3, 2, 3}, 250},
        // 0.5 s is capped to 0.333 s (16 steps due), and only 8 are run; the rest is dropped.
        {"hitch", 0.5, 2, {8, 8}, 16},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Clock clock;
        int total = 0;
        for (int frame = 0; frame < c.Frames; ++frame) {
            clock.Advance(c.Real);
            const int steps = clock.ConsumeFixedSteps();
            if (frame < static_cast<int>(c.FirstSteps.size())) {
                EXPECT_EQ(steps, c.FirstSteps[static_cast<std::size_t>(frame)]) << "frame " << frame;
            }
            total += steps;
        }
        EXPECT_EQ(total, c.TotalSteps);
        // Fixed time counts the steps that ran, not the dropped ones: the hitch case ends at 16 ×
        // 0.02 = 0.32 s although 0.666 s passed.
        EXPECT_NEAR(clock.FixedTime(), total * 0.02, 1e-4);
    }
}

TEST(ClockTest, HitchDropsBacklogBeyondTheCapButKeepsTheFraction) {
    Clock clock;
    clock.Advance(0.5);
    EXPECT_EQ(clock.ConsumeFixedSteps(), 8);
    // 0.333 s = 16 steps + 0.013 s; 0.013 + 0.01 is still short of a step.
    clock.Advance(0.01);
    // The 0.013 s kept from the hitch and the new 0.01 s make 0.023 s: one step, with 0.003 s left
    // over. Had the eight dropped steps been kept, more would run here.
    EXPECT_EQ(clock.ConsumeFixedSteps(), 1);
    clock.Advance(0.0);
    EXPECT_EQ(clock.ConsumeFixedSteps(), 0);

    // A limit of 32 lets all 16 due steps run at once, so nothing is dropped and the remaining
    // 0.013 s gives no step.
    Clock generous;
    generous.Advance(0.5);
    EXPECT_EQ(generous.ConsumeFixedSteps(32), 16);
    EXPECT_EQ(generous.ConsumeFixedSteps(32), 0);
}

TEST(ClockTest, OneFixedStepPerFrameForAHundredThousandFrames) {
    // As a double, 0.02f is a little below 0.02, by about 4.5e-10. Over 100,000 frames that adds
    // up to about 4.5e-5 s, far less than a step, so no frame may run two.
    for (const double fixed : {0.02, static_cast<double>(0.02f)}) {
        SCOPED_TRACE(fixed);
        Clock clock;
        clock.SetFixedDeltaTime(fixed);
        int wrong = 0;
        for (int frame = 0; frame < 100'000; ++frame) {
            clock.Advance(0.02);
            wrong += clock.ConsumeFixedSteps() != 1 ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0);
        // This comparison allows four units in the last place, so the rounding errors of 100,000
        // additions must not build up in the total.
        EXPECT_DOUBLE_EQ(clock.TimeAsDouble(), 2000.0);
        EXPECT_EQ(clock.FrameCount(), 100'000);
    }
}

TEST(ClockTest, PausedTimeRunsNoFixedSteps) {
    Clock clock;
    clock.SetTimeScale(0.0f);
    for (int frame = 0; frame < 10; ++frame) {
        clock.Advance(0.1);
        EXPECT_EQ(clock.ConsumeFixedSteps(), 0);
    }
    EXPECT_EQ(clock.Time(), 0.0f);
    EXPECT_NEAR(clock.UnscaledTime(), 1.0f, 1e-6f);
}

TEST(ClockTest, RefusesBadValuesWithAWarning) {
    ScopedLogCapture capture;
    Clock clock;
    clock.SetTimeScale(-1.0f);
    clock.SetTimeScale(std::numeric_limits<float>::quiet_NaN());
    clock.SetTimeScale(1e9f);
    EXPECT_EQ(clock.TimeScale(), 1.0f);
    clock.SetFixedDeltaTime(0.0);
    clock.SetFixedDeltaTime(-0.02);
    clock.SetFixedDeltaTime(std::numeric_limits<double>::infinity());
    EXPECT_FLOAT_EQ(clock.FixedDeltaTime(), 0.02f);
    clock.Advance(-0.1);
    clock.Advance(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(clock.Time(), 0.0f);
    // A refused frame length still counts as a frame, but it adds no time. The eight warnings are
    // three for each setter and two for Advance.
    EXPECT_EQ(clock.FrameCount(), 2);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 8u);
    EXPECT_TRUE(capture.Contains("time scale"));
    EXPECT_TRUE(capture.Contains("fixed delta time"));

    // Infinity is treated as a very long hitch and capped, unlike NaN. Steps are then due, yet a
    // negative limit runs none.
    clock.Advance(std::numeric_limits<double>::infinity());
    EXPECT_FLOAT_EQ(clock.DeltaTime(), 0.333f);
    EXPECT_EQ(clock.ConsumeFixedSteps(-3), 0);
}

TEST(ClockTest, FixedDeltaChangeKeepsAccumulatedTime) {
    Clock clock;
    clock.Advance(0.03);
    EXPECT_EQ(clock.ConsumeFixedSteps(), 1); // 0.01 left over
    clock.SetFixedDeltaTime(0.005);
    EXPECT_EQ(clock.ConsumeFixedSteps(), 2);
    // Each step adds the length it had when it ran: 0.02 + 2 × 0.005 = 0.03. Multiplying three
    // steps by the current length would give 0.015.
    EXPECT_NEAR(clock.FixedTime(), 0.03f, 1e-6f);
}

TEST(ClockTest, ResetRestoresTheConstructedState) {
    Clock clock;
    clock.SetTimeScale(2.0f);
    clock.SetFixedDeltaTime(0.01);
    clock.Advance(0.1);
    clock.ConsumeFixedSteps();
    clock.Reset();
    EXPECT_EQ(clock.Time(), 0.0f);
    EXPECT_EQ(clock.UnscaledTime(), 0.0f);
    EXPECT_EQ(clock.FixedTime(), 0.0f);
    EXPECT_EQ(clock.DeltaTime(), 0.0f);
    EXPECT_EQ(clock.FrameCount(), 0);
    EXPECT_EQ(clock.TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(clock.FixedDeltaTime(), 0.02f);
    // A frame of 0.01 s is half a default step. A surviving scale of 2 or step of 0.01 would turn
    // it into a whole one.
    clock.Advance(0.01);
    EXPECT_EQ(clock.ConsumeFixedSteps(), 0); // no leftover accumulator
}

} // namespace
} // namespace Engine::Core
