/*
 * Computes the height of the water on the CPU by summing wave layers over the rest level, and
 * rebuilds the noise permutation once at start-up. NoisePermutation hands that table out, and
 * ShaderPerlinReference runs the noise arithmetic on it. WaveHeight does not touch the table; it
 * calls Core::PerlinNoise directly.
 */
#include "engine/render/Water.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "engine/core/Noise.h"

namespace Engine::Render {

namespace {

// The noise module's permutation: 0..255 shuffled by the same LCG from the same seed. It is
// private to the noise module, so it is rebuilt here; ShaderPerlinReference guards the copy.
std::array<unsigned char, 256> MakePermutation() {
    std::array<unsigned char, 256> p{};
    for (int i = 0; i < 256; ++i)
        p[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
    std::uint32_t z = 0x51AB0C4Du;
    // A Fisher-Yates shuffle from the top down: j falls in 0..i, so each value stays in the table
    // exactly once. Changing the seed, the shift or the loop order gives a different table.
    for (int i = 255; i > 0; --i) {
        z = z * 1664525u + 1013904223u;
        const auto j = static_cast<std::size_t>((z >> 8) % static_cast<std::uint32_t>(i + 1));
        std::swap(p[static_cast<std::size_t>(i)], p[j]);
    }
    return p;
}

const std::array<unsigned char, 256> permutation = MakePermutation();

constexpr float gradientX[8] = {1, -1, 1, -1, 1, -1, 0, 0};
constexpr float gradientY[8] = {1, 1, -1, -1, 0, 0, 1, -1};

constexpr float TwoPi = 2.0f * 3.1415927f;

} // namespace

const unsigned char* NoisePermutation() {
    return permutation.data();
}

float ShaderPerlinReference(float x, float y) {
    // Infinity and NaN have no lattice cell and cannot be cast to int, so they get the middle
    // value.
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const float xf = x - fx;
    const float yf = y - fy;
    // Adding 256 lifts the negative remainders that fmod gives: x = -0.25 has floor -1, cell 255
    // and fraction 0.75.
    const int xi = static_cast<int>(std::fmod(fx, 256.0f) + 256.0f) & 255;
    const int yi = static_cast<int>(std::fmod(fy, 256.0f) + 256.0f) & 255;
    auto perm = [](int i) { return static_cast<int>(permutation[static_cast<std::size_t>(i & 255)]); };
    auto grad = [](int hash, float gx, float gy) {
        const int h = hash & 7;
        return gradientX[h] * gx + gradientY[h] * gy;
    };
    auto fade = [](float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); };
    // The sums can reach 510 before the + 1 below; perm masks its argument, so they wrap within
    // the table.
    const int a = perm(xi) + yi;
    const int b = perm(xi + 1) + yi;
    const float n00 = grad(perm(a), xf, yf);
    const float n01 = grad(perm(a + 1), xf, yf - 1.0f);
    const float n10 = grad(perm(b), xf - 1.0f, yf);
    const float n11 = grad(perm(b + 1), xf - 1.0f, yf - 1.0f);
    const float u = fade(xf);
    const float v = fade(yf);
    const float nx0 = n00 + (n10 - n00) * u;
    const float nx1 = n01 + (n11 - n01) * u;
    const float n = nx0 + (nx1 - nx0) * v;
    const float value = 0.5f + 0.5f * n;
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

float WaveHeight(const WaterDesc& water, float x, float z, float time) {
    const float d = static_cast<float>(water.Dimension == 0 ? 1 : water.Dimension);
    float sum = 0.0f;
    for (const WaveLayer& layer : water.Layers) {
        float n = 0.0f;
        if (!layer.Alternate) {
            n = Core::PerlinNoise((x * layer.Scale.x + time * layer.Speed.x) / d,
                                  (z * layer.Scale.y + time * layer.Speed.y) / d) -
                0.5f;
        } else {
            // Here the noise only sets the phase, fixed for each place, while time turns the
            // cosine; n spans -1 to 1, so the surface swings by up to the full Height either way.
            const float p = Core::PerlinNoise(x * layer.Scale.x / d, z * layer.Scale.y / d);
            n = std::cos(TwoPi * p + layer.Speed.Magnitude() * time);
        }
        sum += n * layer.Height;
    }
    return water.Level + sum;
}

} // namespace Engine::Render
