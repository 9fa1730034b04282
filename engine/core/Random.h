#pragma once
// The one global random generator (xoshiro128**, 32-bit). Every draw in the game goes through it,
// so InitState(seed) makes a whole run repeatable; results are the same on every platform (integer
// arithmetic, rejection sampling, no trigonometry). Main thread only.
// Before any InitState the generator is in the state of InitState(0).

#include <array>
#include <cstdint>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace Engine::Core {

struct RandomState {
    std::array<std::uint32_t, 4> Words{};
    friend bool operator==(const RandomState&, const RandomState&) = default;
};

class Random {
public:
    static void InitState(std::uint32_t seed);
    static RandomState State();
    // An all-zero state (which would yield zeros forever) is replaced by InitState(0).
    static void SetState(const RandomState& state);

    // Uniform integer in [min, maxExclusive); min when maxExclusive <= min.
    static int Range(int min, int maxExclusive);
    // Uniform float in [min, maxInclusive], both ends reachable. Swapped bounds work too (the
    // result lies between them); NaN bounds give min.
    static float Range(float min, float maxInclusive);
    // Uniform in [0, 1], both ends included (24-bit resolution).
    static float Value();
    // Uniform in the closed unit disc / ball.
    static Vector2 InsideUnitCircle();
    static Vector3 InsideUnitSphere();
    // Uniform direction, length 1 (within float rounding).
    static Vector3 OnUnitSphere();

    // Raw 32 random bits.
    static std::uint32_t NextUInt();
};

// Saves the generator on construction (optionally reseeding it) and restores it on destruction,
// so a test can draw freely without changing the sequence seen by others.
class ScopedRandomState {
public:
    ScopedRandomState() : _saved(Random::State()) {}
    explicit ScopedRandomState(std::uint32_t seed) : _saved(Random::State()) { Random::InitState(seed); }
    ~ScopedRandomState() { Random::SetState(_saved); }
    ScopedRandomState(const ScopedRandomState&) = delete;
    ScopedRandomState& operator=(const ScopedRandomState&) = delete;

private:
    RandomState _saved;
};

} // namespace Engine::Core
