/*
 * Checks the water surface height against the engine's Perlin noise, and a C++ reference of the
 * shader's noise against the same function. A height is the rest level plus the sum of its layers,
 * each being either noise less a half or a cosine whose phase comes from noise.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Noise.h"
#include "engine/render/Water.h"

namespace Engine::Render {
namespace {

TEST(WaterTest, TheShadersNoiseTableAndArithmeticMatchTheEnginesNoise) {
    // Negative, fractional, lattice and far-away points: the table copy and the floor-based split
    // must agree with Core::PerlinNoise everywhere.
    int checked = 0;
    for (float y = -300.0f; y <= 300.0f; y += 7.37f) {
        for (float x = -300.0f; x <= 300.0f; x += 3.91f) {
            ASSERT_NEAR(ShaderPerlinReference(x, y), Core::PerlinNoise(x, y), 2e-6f) << x << ", " << y;
            ++checked;
        }
    }
    for (float v : {0.0f, 1.0f, -1.0f, 255.5f, 256.0f, -256.25f, 12345.678f})
        EXPECT_NEAR(ShaderPerlinReference(v, -v * 0.5f), Core::PerlinNoise(v, -v * 0.5f), 2e-6f) << v;
    // The grid has about 82 rows of 154 points, some 12,600 in all; the count guards against loops
    // that check next to nothing.
    EXPECT_GT(checked, 10000);
}

// Position is divided by Dimension before sampling, so x = 5.3 reads the noise at 1.325. With zero
// speed, time drops out.
TEST(WaterTest, AStillPlainLayerIsNoiseMinusAHalfForever) {
    WaterDesc water;
    water.Dimension = 4;
    water.Layers = {{.Speed = {0, 0}, .Scale = {1, 1}, .Height = 1.0f, .Alternate = false}};
    for (float t : {0.0f, 3.5f, 100.0f})
        EXPECT_FLOAT_EQ(WaveHeight(water, 5.3f, -2.1f, t),
                        Core::PerlinNoise(5.3f / 4.0f, -2.1f / 4.0f) - 0.5f);
}

// Speed (3, 4) has length 5, which is the angular speed in radians per second; its direction has
// no effect here.
TEST(WaterTest, AnAlternateLayerOscillatesAtItsSpeedsLength) {
    WaterDesc water;
    water.Layers = {{.Speed = {3, 4}, .Scale = {1, 1}, .Height = 0.5f, .Alternate = true}};
    const float p = Core::PerlinNoise(0.7f, 0.2f);
    for (float t : {0.0f, 0.1f, 1.0f, 2.5f})
        EXPECT_NEAR(WaveHeight(water, 0.7f, 0.2f, t), 0.5f * std::cos(2.0f * 3.1415927f * p + 5.0f * t),
                    1e-5f);
    // One period later (2π / 5 s) the surface is where it was.
    EXPECT_NEAR(WaveHeight(water, 0.7f, 0.2f, 0.3f),
                WaveHeight(water, 0.7f, 0.2f, 0.3f + 2.0f * 3.1415927f / 5.0f), 1e-4f);
}

TEST(WaterTest, NoLayersIsTheRestLevelAndDimensionZeroCountsAsOne) {
    WaterDesc water;
    water.Level = 1.6f;
    EXPECT_EQ(WaveHeight(water, 3, 4, 5), 1.6f);
    water.Level = 0.0f;
    // Dimension is a divisor, so zero has to be replaced by one to keep the sample position
    // finite.
    water.Dimension = 0;
    water.Layers = {{.Speed = {0, 0}, .Scale = {1, 1}, .Height = 1.0f, .Alternate = false}};
    EXPECT_FLOAT_EQ(WaveHeight(water, 2.5f, 1.5f, 0), Core::PerlinNoise(2.5f, 1.5f) - 0.5f);
}

} // namespace
} // namespace Engine::Render
