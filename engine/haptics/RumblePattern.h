#pragma once
// What each pulse kind feels like on a two-motor game controller: up to three rumble segments
// with pauses between them. Strengths are 0 ... 65535 for the low-frequency (heavy) and the
// high-frequency (light) motor.

#include <array>
#include <cstdint>

#include "engine/haptics/HapticType.h"

namespace Engine::Haptics {

struct RumbleSegment {
    std::uint16_t Low = 0;
    std::uint16_t High = 0;
    std::uint32_t DurationMs = 0;
    std::uint32_t PauseAfterMs = 0; // silence before the next segment
    bool operator==(const RumbleSegment&) const = default;
};

struct RumblePattern {
    std::array<RumbleSegment, 3> Segments{};
    int Count = 0;

    // From the first segment's start to the last one's end.
    std::uint32_t TotalMs() const;
    bool operator==(const RumblePattern&) const = default;
};

// A distinct pattern per kind; a value outside the enum gets the Selection pattern.
const RumblePattern& RumblePatternFor(HapticType type);
const RumblePattern& DefaultVibrationPattern();

} // namespace Engine::Haptics
