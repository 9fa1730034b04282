#include "engine/core/Random.h"

#include <cmath>

namespace Engine::Core {

namespace {

// splitmix32: spreads any seed (0 included) over the four state words.
constexpr RandomState StateFromSeed(std::uint32_t seed) {
    RandomState state;
    std::uint32_t z = seed;
    for (std::uint32_t& word : state.Words) {
        z += 0x9E3779B9u;
        std::uint32_t x = z;
        x = (x ^ (x >> 16)) * 0x21F0AAADu;
        x = (x ^ (x >> 15)) * 0x735A2D97u;
        word = x ^ (x >> 15);
    }
    return state;
}

constexpr bool IsZero(const RandomState& state) {
    return (state.Words[0] | state.Words[1] | state.Words[2] | state.Words[3]) == 0;
}

// Constant-initialised, so draws made during other globals' construction are already seeded.
constinit RandomState state = StateFromSeed(0);

constexpr std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// In [-1, 1], both ends included.
float SignedValue() { return Random::Value() * 2.0f - 1.0f; }

} // namespace

void Random::InitState(std::uint32_t seed) { state = StateFromSeed(seed); }

RandomState Random::State() { return state; }

void Random::SetState(const RandomState& newState) { state = IsZero(newState) ? StateFromSeed(0) : newState; }

std::uint32_t Random::NextUInt() {
    std::array<std::uint32_t, 4>& s = state.Words;
    const std::uint32_t result = Rotl(s[1] * 5u, 7) * 9u;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Multiply-and-reject: unbiased for any span, one draw in the common case.
    std::uint64_t product = static_cast<std::uint64_t>(NextUInt()) * span;
    auto low = static_cast<std::uint32_t>(product);
    if (low < span) {
        const std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(NextUInt()) * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(min + static_cast<std::int64_t>(product >> 32));
}

float Random::Value() {
    // Divided by 2^24 - 1 (exactly rounded), so the top value gives exactly 1.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float min, float maxInclusive) {
    const float t = Value();
    if (std::isnan(min) || std::isnan(maxInclusive)) return min;
    // In double the end points come out exact (t = 0 gives min, t = 1 gives max).
    const double value = static_cast<double>(min) + (static_cast<double>(maxInclusive) - min) * t;
    const double lo = std::fmin(min, maxInclusive);
    const double hi = std::fmax(min, maxInclusive);
    return static_cast<float>(std::fmin(std::fmax(value, lo), hi));
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        const float x = SignedValue();
        const float y = SignedValue();
        if (x * x + y * y <= 1.0f) return {x, y};
    }
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        const float x = SignedValue();
        const float y = SignedValue();
        const float z = SignedValue();
        if (x * x + y * y + z * z <= 1.0f) return {x, y, z};
    }
}

Vector3 Random::OnUnitSphere() {
    for (;;) {
        const float x = SignedValue();
        const float y = SignedValue();
        const float z = SignedValue();
        const float lengthSquared = x * x + y * y + z * z;
        // Points near the centre have a badly rounded direction; they are rare, so redraw.
        if (lengthSquared <= 1.0f && lengthSquared > 1e-4f) {
            const float inverse = 1.0f / std::sqrt(lengthSquared);
            return {x * inverse, y * inverse, z * inverse};
        }
    }
}

} // namespace Engine::Core
