#pragma once

#include "engine/haptics/HapticType.h"
#include "engine/haptics/IHaptics.h"

namespace Modules::Quorvel::General {

// The game's haptic pulses. The kinds it uses: Selection, Success, SoftImpact, MediumImpact.
class VibrationHelper {
public:
    // One pulse of `kind` through `haptics` (the runtime's IHaptics service) while the vibration
    // switch (VibroSettings::VibroEnabled) is on; nothing when it is off, not loaded yet, or when
    // there is no haptics service (null).
    static void Vibrate(Engine::Haptics::IHaptics* haptics, Engine::Haptics::HapticType kind);
};

} // namespace Modules::Quorvel::General
