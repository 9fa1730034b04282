/*
 * Plays haptic pulses subject to the player's setting.
 */
#include "src/game/general/VibrationHelper.h"

#include "src/vibro_service/VibroSettings.h"

namespace Modules::Quorvel::General {

void VibrationHelper::Vibrate(Engine::Haptics::IHaptics* haptics, Engine::Haptics::HapticType kind) {
    // The null test comes first and skips reading the setting.
    if (haptics == nullptr || !Modules::VibroService::VibroSettings::VibroEnabled()) return;
    haptics->Play(kind);
}

} // namespace Modules::Quorvel::General
