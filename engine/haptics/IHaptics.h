#pragma once
// IHaptics: where haptic pulses go. Backends never fail: without a device a pulse simply does
// nothing. Main thread only.
//
//   runtime.Services().Set<Engine::Haptics::IHaptics>(&haptics);   // whoever owns the backend
//   if (auto* haptics = runtime.Services().Get<IHaptics>()) haptics->Play(HapticType::Success);

#include "engine/haptics/HapticType.h"

namespace Engine::Haptics {

class IHaptics {
public:
    virtual ~IHaptics() = default;

    // One short pulse of the given kind.
    virtual void Play(HapticType type) = 0;
    // The device's default vibration (about 0.4 s).
    virtual void Vibrate() = 0;
};

// Drops every pulse: for headless runs and devices without haptics.
class NullHaptics final : public IHaptics {
public:
    void Play(HapticType) override {}
    void Vibrate() override {}
};

} // namespace Engine::Haptics
