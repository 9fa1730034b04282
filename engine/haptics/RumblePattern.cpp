/*
 * Holds the fixed rumble tables and hands out references to them. Entries are looked up by the
 * enum's numeric value, so the table's order must match HapticType. The references point at
 * constants with static lifetime, so a caller can keep one without copying the pattern.
 */
#include "engine/haptics/RumblePattern.h"

namespace Engine::Haptics {

std::uint32_t RumblePattern::TotalMs() const {
    std::uint32_t total = 0;
    for (int i = 0; i < Count; ++i) {
        total += Segments[static_cast<std::size_t>(i)].DurationMs;
        // The last segment's pause is left out: Failure gives 50 + 50 + 50 + 50 + 90 = 290 ms.
        if (i + 1 < Count) {
            total += Segments[static_cast<std::size_t>(i)].PauseAfterMs;
        }
    }
    return total;
}

namespace {

// Impacts are single knocks that grow in strength and length; notifications are rhythms.
const RumblePattern Patterns[HapticTypeCount] = {
    /* Selection    */ {{{{0x0000, 0x3000, 15, 0}}}, 1},
    /* Success      */ {{{{0x2000, 0x9000, 40, 60}, {0x5000, 0xFFFF, 60, 0}}}, 2},
    /* Warning      */ {{{{0x9000, 0x4000, 70, 70}, {0x9000, 0x4000, 70, 0}}}, 2},
    /* Failure      */ {{{{0xA000, 0x6000, 50, 50}, {0xA000, 0x6000, 50, 50}, {0xFFFF, 0x8000, 90, 0}}}, 3},
    /* LightImpact  */ {{{{0x1800, 0x5000, 20, 0}}}, 1},
    /* MediumImpact */ {{{{0x7000, 0x7000, 35, 0}}}, 1},
    /* HeavyImpact  */ {{{{0xFFFF, 0xB000, 50, 0}}}, 1},
    /* SoftImpact   */ {{{{0x5000, 0x1000, 45, 0}}}, 1},
};

const RumblePattern Default{{{{0xC000, 0xC000, 400, 0}}}, 1};

} // namespace

const RumblePattern& RumblePatternFor(HapticType type) {
    const int index = static_cast<int>(type);
    // The range check keeps a number cast to HapticType from indexing outside the table.
    return index >= 0 && index < HapticTypeCount ? Patterns[index] : Patterns[0];
}

const RumblePattern& DefaultVibrationPattern() {
    return Default;
}

} // namespace Engine::Haptics
