#pragma once
// The pulse kinds a game asks for. The game itself uses Selection, Success, SoftImpact and
// MediumImpact; the rest complete the usual set.

namespace Engine::Haptics {

enum class HapticType {
    Selection, // a tick, as for a picker step
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    SoftImpact, // a dull, low knock
};

inline constexpr int HapticTypeCount = 8;

// "Selection", "Success", ...; "?" for a value outside the enum.
const char* HapticTypeName(HapticType type);

} // namespace Engine::Haptics
