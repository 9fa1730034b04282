#include "engine/core/Noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Engine::Core {
namespace {

TEST(NoiseTest, StaysInUnitRangeWithAWaveSizedSpread) {
    double sum = 0.0;
    double sumSquares = 0.0;
    float low = 1.0f;
    float high = 0.0f;
    int count = 0;
    for (int i = 0; i < 400; ++i) {
        for (int j = 0; j < 400; ++j) {
            const float x = static_cast<float>(i) * 0.173f - 31.0f;
            const float y = static_cast<float>(j) * 0.131f - 17.0f;
            const float n = PerlinNoise(x, y);
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
            low = std::fmin(low, n);
            high = std::fmax(high, n);
            sum += n;
            sumSquares += (n - 0.5) * (n - 0.5);
            ++count;
        }
    }
    EXPECT_NEAR(sum / count, 0.5, 0.02);
    // Not flat and not saturated: waves built as (noise - 0.5) x height need a real spread.
    const double deviation = std::sqrt(sumSquares / count);
    EXPECT_GT(deviation, 0.08);
    EXPECT_LT(deviation, 0.2);
    EXPECT_LT(low, 0.2f);
    EXPECT_GT(high, 0.8f);
}

TEST(NoiseTest, HalfAtLatticePointsAndRepeatable) {
    const float lattice[][2] = {{0, 0}, {1, 0}, {3, 4}, {-7, 2}, {255, -256}, {1e6f, 3}};
    for (const auto& p : lattice) EXPECT_FLOAT_EQ(PerlinNoise(p[0], p[1]), 0.5f) << p[0] << ", " << p[1];
    EXPECT_EQ(PerlinNoise(12.34f, -5.67f), PerlinNoise(12.34f, -5.67f));
    EXPECT_NE(PerlinNoise(0.5f, 0.5f), PerlinNoise(1.5f, 0.5f));
}

TEST(NoiseTest, IsContinuousAcrossCellBorders) {
    // Gradient noise has a bounded slope; a jump at a cell edge or a wrap of the lattice index
    // would show as a step far above it.
    const float h = 1e-3f;
    float worst = 0.0f;
    for (int i = 0; i < 20'000; ++i) {
        const float x = static_cast<float>(i) * 0.0517f - 517.0f; // crosses many cells and the 256 wrap
        const float y = static_cast<float>(i % 97) * 0.0391f - 1.0f;
        worst = std::fmax(worst, std::fabs(PerlinNoise(x + h, y) - PerlinNoise(x, y)));
        worst = std::fmax(worst, std::fabs(PerlinNoise(x, y + h) - PerlinNoise(x, y)));
    }
    EXPECT_LT(worst, 4.0f * h);
    // Both sides of a lattice line meet.
    EXPECT_NEAR(PerlinNoise(2.0f - 1e-5f, 0.3f), PerlinNoise(2.0f, 0.3f), 1e-4f);
    EXPECT_NEAR(PerlinNoise(0.7f, -1e-5f), PerlinNoise(0.7f, 0.0f), 1e-4f);
}

TEST(NoiseTest, RepeatsEvery256Units) {
    for (const float x : {0.3f, 17.7f, -40.25f}) {
        EXPECT_NEAR(PerlinNoise(x, 2.5f), PerlinNoise(x + 256.0f, 2.5f), 1e-4f);
        EXPECT_NEAR(PerlinNoise(2.5f, x), PerlinNoise(2.5f, x - 256.0f), 1e-4f);
    }
}

TEST(NoiseTest, ExtremeInputGivesASafeValue) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(PerlinNoise(nan, 1.0f), 0.5f);
    EXPECT_EQ(PerlinNoise(1.0f, inf), 0.5f);
    EXPECT_EQ(PerlinNoise(-inf, 1.0f), 0.5f);
    // Past 2^24 floats have no fraction, so every sample is a lattice point.
    EXPECT_EQ(PerlinNoise(3e38f, -3e38f), 0.5f);
    const float big = PerlinNoise(1e7f + 0.5f, 0.25f);
    EXPECT_GE(big, 0.0f);
    EXPECT_LE(big, 1.0f);
}

} // namespace
} // namespace Engine::Core
