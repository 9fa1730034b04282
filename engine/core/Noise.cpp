#include "engine/core/Noise.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace Engine::Core {

namespace {

// A fixed permutation of 0..255, doubled so that lattice lookups need no wrap.
constexpr std::array<std::uint8_t, 512> MakePermutation() {
    std::array<std::uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i) p[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    std::uint32_t z = 0x51AB0C4Du;
    for (int i = 255; i > 0; --i) {
        z = z * 1664525u + 1013904223u;
        const auto j = static_cast<std::size_t>((z >> 8) % static_cast<std::uint32_t>(i + 1));
        const std::uint8_t swap = p[static_cast<std::size_t>(i)];
        p[static_cast<std::size_t>(i)] = p[j];
        p[j] = swap;
    }
    std::array<std::uint8_t, 512> doubled{};
    for (std::size_t i = 0; i < 512; ++i) doubled[i] = p[i & 255];
    return doubled;
}

constexpr std::array<std::uint8_t, 512> permutation = MakePermutation();

// Eight gradients, the axes and the diagonals, looked up rather than switched on: the hash is
// random, so a branch per corner would mispredict about half the time.
constexpr float gradientX[8] = {1, -1, 1, -1, 1, -1, 0, 0};
constexpr float gradientY[8] = {1, 1, -1, -1, 0, 0, 1, -1};

float Gradient(std::uint8_t hash, float x, float y) {
    const unsigned h = hash & 7u;
    return gradientX[h] * x + gradientY[h] * y;
}

// 6t^5 - 15t^4 + 10t^3: zero first and second derivatives at the lattice, so the noise is C2.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Splits v into its lattice cell (mod 256) and the offset inside it, in [0, 1).
void Split(float v, int& cell, float& offset) {
    if (std::fabs(v) < 16777216.0f) {
        int whole = static_cast<int>(v); // truncates towards zero
        whole -= v < static_cast<float>(whole) ? 1 : 0;
        offset = v - static_cast<float>(whole);
        cell = whole & 255;
        return;
    }
    // Beyond 2^24 every float is an integer; fmod keeps the conversion in range.
    offset = 0.0f;
    cell = static_cast<int>(std::fmod(v, 256.0f)) & 255;
}

} // namespace

float PerlinNoise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    int xi = 0;
    int yi = 0;
    float xf = 0.0f;
    float yf = 0.0f;
    Split(x, xi, xf);
    Split(y, yi, yf);
    const float u = Fade(xf);
    const float v = Fade(yf);

    const auto& p = permutation;
    const int a = p[static_cast<std::size_t>(xi)] + yi;
    const int b = p[static_cast<std::size_t>(xi + 1)] + yi;
    const float n00 = Gradient(p[static_cast<std::size_t>(a)], xf, yf);
    const float n01 = Gradient(p[static_cast<std::size_t>(a + 1)], xf, yf - 1.0f);
    const float n10 = Gradient(p[static_cast<std::size_t>(b)], xf - 1.0f, yf);
    const float n11 = Gradient(p[static_cast<std::size_t>(b + 1)], xf - 1.0f, yf - 1.0f);
    const float n = Lerp(Lerp(n00, n10, u), Lerp(n01, n11, u), v);

    // n stays within about -1 ... 1; halving it maps the lattice value 0 to 0.5.
    const float value = 0.5f + 0.5f * n;
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

} // namespace Engine::Core
