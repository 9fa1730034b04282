#pragma once
// SdlRumbleHaptics: pulses as game controller rumble (the desktop stand-in for a phone's haptics).
// Uses the first connected controller that can rumble; with none it does nothing, and it looks
// again at the next pulse, so a controller plugged in later is picked up. Never an error without
// a device, or when SDL's controller support cannot start (that is logged once, as info).
//
// Patterns with several segments (RumblePattern.h) advance in Update, which the frame loop calls
// once a frame; without Update only their first segment plays. A new pulse replaces the one
// playing. Main thread only; SDL's event pump must run (the platform layer does it) for hot-plugs
// to be seen.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/haptics/IHaptics.h"
#include "engine/haptics/RumblePattern.h"

namespace Engine::Haptics {

class SdlRumbleHaptics final : public IHaptics {
public:
    // Starts SDL's game controller subsystem if it is not running (and stops it again when done).
    SdlRumbleHaptics();
    ~SdlRumbleHaptics() override;
    SdlRumbleHaptics(const SdlRumbleHaptics&) = delete;
    SdlRumbleHaptics& operator=(const SdlRumbleHaptics&) = delete;

    void Play(HapticType type) override;
    void Vibrate() override;
    // Moves a playing pattern on to its next segment or pause when their time has come. Cheap when
    // nothing plays.
    void Update();

    // A rumble-capable controller is open (looks for one if none is).
    bool HasDevice();
    // Its name, or empty.
    std::string DeviceName() const;
    bool IsPlaying() const;

    // Milliseconds clock used for pattern timing; SDL's tick count unless replaced (tests).
    void SetClock(std::function<std::uint64_t()> nowMilliseconds);

private:
    struct Impl;
    void Start(const RumblePattern& pattern);
    std::unique_ptr<Impl> _impl;
};

} // namespace Engine::Haptics
