/*
 * Checks the easing function by value, at its limits and by shape. Hand-worked samples pin single
 * points of the curves, then a shared list of curves is run through the end points, out-of-range
 * input and a sweep of a thousand steps. The curves that overshoot are told apart from the rest,
 * which must stay within 0 and 1 and may not fall. The tests share no state beyond that constant
 * list and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

using namespace Engine::Tween;

namespace {

// The list is kept by hand: a curve added to the enum is left out of the limit and shape tests
// until it is added here too.
constexpr Ease AllEases[] = {Ease::Linear,   Ease::InSine,     Ease::OutSine,   Ease::InOutSine,
                             Ease::InQuad,   Ease::OutQuad,    Ease::InOutQuad, Ease::InCubic,
                             Ease::OutCubic, Ease::InOutCubic, Ease::InBack,    Ease::OutBack,
                             Ease::InOutBack};

struct Sample {
    Ease Curve;
    float T;
    float Expected; // worked out by hand from the curve's definition
};

TEST(EaseTest, CurvesMatchTheirDefinitions) {
    // The sine and cosine of 45 degrees are both the root of one half, which is where the sine
    // curves stand at their midpoint: InSine gives 1 - 0.7071 = 0.2929.
    const double sqrtHalf = std::sqrt(0.5);
    const Sample samples[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InQuad, 0.1f, 0.01f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::OutQuad, 0.1f, 0.19f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.5f, 0.5f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::OutCubic, 0.2f, 0.488f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InSine, 0.5f, static_cast<float>(1.0 - sqrtHalf)},
        {Ease::OutSine, 0.5f, static_cast<float>(sqrtHalf)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InOutSine, 0.25f, static_cast<float>((1.0 - sqrtHalf) / 2.0)},
        // OutBack(t) = 1 + 2.70158 (t-1)^3 + 1.70158 (t-1)^2
        {Ease::OutBack, 0.5f, 1.0f - 2.70158f / 8.0f + 1.70158f / 4.0f},
        {Ease::InBack, 0.5f, 2.70158f / 8.0f - 1.70158f / 4.0f},
        {Ease::InOutBack, 0.5f, 0.5f},
    };
    for (const Sample& s : samples) {
        EXPECT_NEAR(Evaluate(s.Curve, s.T), s.Expected, 1e-5f) << EaseName(s.Curve) << " at " << s.T;
    }
}

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndClampsItsInput) {
    for (Ease e : AllEases) {
        // The limits are compared exactly, not within a tolerance, so a finished tween can land on
        // its end value without a rounding error.
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f) << EaseName(e);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f) << EaseName(e);
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f) << EaseName(e);
        EXPECT_EQ(Evaluate(e, 2.0f), 1.0f) << EaseName(e);
        // Comparisons with NaN are false, so a clamp made of plain comparisons can let it through;
        // it has to come out as 0.
        EXPECT_EQ(Evaluate(e, std::nanf("")), 0.0f) << EaseName(e);
    }
}

TEST(EaseTest, OnlyTheBackCurvesLeaveTheUnitRangeAndTheOthersNeverGoBack) {
    for (Ease e : AllEases) {
        const bool back = e == Ease::InBack || e == Ease::OutBack || e == Ease::InOutBack;
        float previous = 0.0f;
        float lowest = 0.0f;
        float highest = 0.0f;
        for (int i = 1; i <= 1000; ++i) {
            const float v = Evaluate(e, static_cast<float>(i) / 1000.0f);
            if (!back) {
                // Equal neighbours are allowed, as two close inputs may round to the same float.
                EXPECT_GE(v, previous) << EaseName(e) << " at " << i;
            }
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
            previous = v;
        }
        if (back) {
            // One side is enough: InBack dips below 0 near its start and OutBack passes 1 near its
            // end.
            EXPECT_TRUE(lowest < -0.05f || highest > 1.05f) << EaseName(e);
        } else {
            EXPECT_GE(lowest, 0.0f) << EaseName(e);
            EXPECT_LE(highest, 1.0f) << EaseName(e);
        }
    }
    // OutBack peaks about 10 % past the end.
    float peak = 0.0f;
    for (int i = 0; i <= 1000; ++i)
        peak = std::max(peak, Evaluate(Ease::OutBack, static_cast<float>(i) / 1000.0f));
    // The slope of OutBack is zero near t = 0.58, where the curve is about 1.10; the tolerance
    // covers the sampling step and the rounded figure.
    EXPECT_NEAR(peak, 1.0998f, 1e-3f);
}

} // namespace
