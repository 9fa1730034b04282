#pragma once
// WebVibrationHaptics: pulses through the browser's navigator.vibrate (the browser build's
// haptics). Where the browser has no vibration (desktops, iOS) or the page has not been touched
// yet (browsers refuse, and complain, before the first user gesture), a pulse does nothing. A new
// pulse replaces the one playing, as navigator.vibrate does. Main thread only.

#include "engine/haptics/IHaptics.h"

namespace Engine::Haptics {

class WebVibrationHaptics final : public IHaptics {
public:
    void Play(HapticType type) override;
    void Vibrate() override;

    // navigator.vibrate exists on this page.
    static bool Available();
    // Pulses handed to the browser (it may still stay silent: a muted phone, a battery saver).
    int Sent() const { return _sent; }

private:
    int _sent = 0;
};

} // namespace Engine::Haptics
