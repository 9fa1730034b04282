/*
 * Checks the shared random generator: bounds and evenness of its ranges, replay from a seed or a
 * saved state, one fixed output sequence, and the spread of its geometric samplers. All draws
 * advance a single static state, so the order of calls decides which numbers come out. Statistical
 * tests set a fixed seed through ScopedRandomState, which makes their tolerances pass or fail the
 * same way on every run and puts the earlier state back afterwards.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace Engine::Core {
namespace {

// Tolerances below are tied to this count: fewer draws mean more scatter, and the fixed bounds
// could then fail for a sound generator.
constexpr int Draws = 100'000;

TEST(RandomTest, IntRangeCoversEveryValueAndNeverTheMax) {
    struct Case {
        int Min;
        int Max;
    };
    const Case cases[] = {{0, 1}, {0, 3}, {-5, 5}, {7, 10}, {0, 256}};
    ScopedRandomState scoped(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.Min << ", " << c.Max << ")");
        std::vector<int> hits(static_cast<std::size_t>(c.Max - c.Min), 0);
        for (int i = 0; i < Draws; ++i) {
            const int r = Random::Range(c.Min, c.Max);
            // The range checks must be fatal, since r - Min is used as an index just below.
            ASSERT_GE(r, c.Min);
            ASSERT_LT(r, c.Max);
            ++hits[static_cast<std::size_t>(r - c.Min)];
        }
        // Each value near its share: 5 standard deviations of a binomial count.
        const double expected = static_cast<double>(Draws) / static_cast<double>(hits.size());
        // The square root of the expected count is slightly above the true binomial deviation, so
        // it errs on the wide side. For [0, 3) the share is about 33333 and the tolerance about
        // 914.
        const double tolerance = 5.0 * std::sqrt(expected) + 1.0;
        for (std::size_t v = 0; v < hits.size(); ++v) {
            EXPECT_NEAR(hits[v], expected, tolerance) << "value " << c.Min + static_cast<int>(v);
        }
    }
}

TEST(RandomTest, IntRangeEdges) {
    ScopedRandomState scoped(3);
    EXPECT_EQ(Random::Range(4, 4), 4);
    // An empty or reversed range returns the first argument.
    EXPECT_EQ(Random::Range(4, 2), 4);
    EXPECT_EQ(Random::Range(INT_MAX, INT_MIN), INT_MAX);
    bool sawNegative = false;
    bool sawPositive = false;
    for (int i = 0; i < 1000; ++i) {
        // The width of this range, 2^32 - 1, does not fit in an int, so Max - Min in signed
        // arithmetic would overflow.
        const int r = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(r, INT_MAX);
        sawNegative |= r < 0;
        sawPositive |= r > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(RandomTest, FloatRangeStaysInsideInclusiveBounds) {
    struct Case {
        float Min;
        float Max;
    };
    const Case cases[] = {{0.8f, 1.5f}, {-180.0f, 180.0f}, {0.1f, 0.7f}, {2.0f, 2.0f}, {5.0f, -5.0f}, {0.0f, 1e-6f}};
    ScopedRandomState scoped(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Min << " .. " << c.Max);
        // One case passes its bounds in reverse, so they are sorted before checking.
        const float lo = std::fmin(c.Min, c.Max);
        const float hi = std::fmax(c.Min, c.Max);
        double sum = 0.0;
        for (int i = 0; i < Draws; ++i) {
            const float r = Random::Range(c.Min, c.Max);
            ASSERT_GE(r, lo);
            ASSERT_LE(r, hi);
            sum += r;
        }
        // The average of that many uniform draws scatters by about 0.0009 of the range, well
        // inside the 1 percent allowed. The tiny constant keeps the tolerance above zero when both
        // bounds are equal.
        EXPECT_NEAR(sum / Draws, (static_cast<double>(lo) + hi) / 2.0, (hi - lo) * 0.01 + 1e-9);
    }
}

TEST(RandomTest, ValueStaysInTheClosedUnitInterval) {
    ScopedRandomState scoped(8);
    // Each extreme starts at the opposite end, so the first draw replaces it.
    float low = 1.0f;
    float high = 0.0f;
    for (int i = 0; i < Draws; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        low = std::fmin(low, v);
        high = std::fmax(high, v);
    }
    EXPECT_LT(low, 1e-3f);
    EXPECT_GT(high, 1.0f - 1e-3f);
}

TEST(RandomTest, SameSeedSameSequenceAndStateRoundTrips) {
    Random::InitState(42);
    std::vector<float> first;
    // Mixes float and int draws, so the replay also shows that each kind uses up the generator in
    // a repeatable way.
    for (int i = 0; i < 50; ++i) first.push_back(Random::Range(0.0f, 10.0f) + static_cast<float>(Random::Range(0, 9)));
    // Saved before the next draw, so restoring this state must produce that same draw again.
    const RandomState middle = Random::State();
    const int next = Random::Range(0, 1'000'000);

    Random::InitState(42);
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(Random::Range(0.0f, 10.0f) + static_cast<float>(Random::Range(0, 9)), first[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(Random::State(), middle);
    Random::InitState(43);
    EXPECT_NE(Random::State(), middle);
    Random::SetState(middle);
    EXPECT_EQ(Random::Range(0, 1'000'000), next);
}

TEST(RandomTest, SequenceIsFixedAcrossPlatformsAndBuilds) {
    // Recorded runs and scripted tests depend on these exact numbers; a change here changes every
    // seeded run of the game. Seed 1 through splitmix32, then xoshiro128**; the numbers were
    // cross-checked against a separate model of both algorithms.
    ScopedRandomState scoped(1);
    // Raw 32-bit outputs are compared, which keeps range mapping and float rounding out of the
    // check.
    const std::uint32_t expected[] = {393288148u, 2174103013u, 3814759091u, 2092745082u};
    std::uint32_t got[4];
    for (std::uint32_t& g : got) g = Random::NextUInt();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], expected[i]) << "draw " << i;
}

TEST(RandomTest, ScopedStateRestoresTheGenerator) {
    Random::InitState(9);
    const RandomState before = Random::State();
    {
        ScopedRandomState scoped(123);
        // The result is not needed; the draw only moves the state on inside the scope.
        Random::Range(0, 10);
        EXPECT_NE(Random::State(), before);
    }
    EXPECT_EQ(Random::State(), before);
}

TEST(RandomTest, ZeroStateIsRepaired) {
    ScopedRandomState scoped;
    // With all state words zero, xoshiro would output zero for ever, so SetState has to replace
    // such a state.
    Random::SetState(RandomState{});
    EXPECT_NE(Random::State(), RandomState{});
    // A single zero is a legal output, so two draws are combined before concluding that the
    // generator is stuck.
    EXPECT_NE(Random::NextUInt() | Random::NextUInt(), 0u);
}

TEST(RandomTest, PointsInBallAndDiscAreInsideAndUniform) {
    ScopedRandomState scoped(17);
    int innerBall = 0;
    int innerDisc = 0;
    double ballSum[3] = {0, 0, 0};
    for (int i = 0; i < Draws; ++i) {
        const Vector3 p = Random::InsideUnitSphere();
        ASSERT_LE(p.SqrMagnitude(), 1.0f);
        // Compares squared lengths, so 0.25 stands for radius 1/2.
        innerBall += p.SqrMagnitude() <= 0.25f ? 1 : 0;
        ballSum[0] += p.x;
        ballSum[1] += p.y;
        ballSum[2] += p.z;
        const Vector2 q = Random::InsideUnitCircle();
        ASSERT_LE(q.x * q.x + q.y * q.y, 1.0f);
        innerDisc += q.x * q.x + q.y * q.y <= 0.25f ? 1 : 0;
    }
    // Uniform in volume: radius 1/2 holds 1/8 of the ball; in area, 1/4 of the disc.
    EXPECT_NEAR(innerBall / static_cast<double>(Draws), 0.125, 0.005);
    EXPECT_NEAR(innerDisc / static_cast<double>(Draws), 0.25, 0.006);
    // Each coordinate must average out to zero, which catches a sampler that leans to one side
    // even if its radii are right.
    for (double s : ballSum) EXPECT_NEAR(s / Draws, 0.0, 0.01);
}

TEST(RandomTest, OnUnitSphereIsUnitLengthAndUniform) {
    ScopedRandomState scoped(23);
    // Height maps to a bin by (y + 1) * 5, so y = -0.3 falls in bin 3. The pole y = 1 gives 10,
    // which the min folds into the last bin.
    int heightBins[10] = {};
    int octants[8] = {};
    for (int i = 0; i < Draws; ++i) {
        const Vector3 d = Random::OnUnitSphere();
        ASSERT_NEAR(d.Magnitude(), 1.0f, 1e-5f);
        // Uniform on the sphere means the height of a point is uniform in [-1, 1].
        ++heightBins[std::min(9, static_cast<int>((d.y + 1.0f) * 5.0f))];
        // Each sign adds one bit to the index: x and z positive with y negative gives 1 + 4 = 5.
        ++octants[(d.x > 0) + 2 * (d.y > 0) + 4 * (d.z > 0)];
    }
    for (int count : heightBins) EXPECT_NEAR(count / static_cast<double>(Draws), 0.1, 0.005);
    for (int count : octants) EXPECT_NEAR(count / static_cast<double>(Draws), 0.125, 0.006);
}

} // namespace
} // namespace Engine::Core
