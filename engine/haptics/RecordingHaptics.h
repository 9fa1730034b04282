#pragma once
// RecordingHaptics: keeps every pulse asked for, in order, so tests can read them.

#include <cstddef>
#include <vector>

#include "engine/haptics/IHaptics.h"

namespace Engine::Haptics {

struct HapticEvent {
    enum class Kind { Pulse, Vibrate };
    Kind What = Kind::Pulse;
    HapticType Type = HapticType::Selection; // meaningful for pulses only

    static HapticEvent Pulse(HapticType type) { return {Kind::Pulse, type}; }
    static HapticEvent Vibration() { return {Kind::Vibrate, HapticType::Selection}; }
    bool operator==(const HapticEvent&) const = default;
};

class RecordingHaptics final : public IHaptics {
public:
    void Play(HapticType type) override { _events.push_back(HapticEvent::Pulse(type)); }
    void Vibrate() override { _events.push_back(HapticEvent::Vibration()); }

    // Pulses and vibrations in the order asked.
    const std::vector<HapticEvent>& Events() const { return _events; }
    // The pulse kinds alone, in order.
    std::vector<HapticType> Pulses() const;
    std::size_t VibrationCount() const;
    void Clear() { _events.clear(); }

private:
    std::vector<HapticEvent> _events;
};

} // namespace Engine::Haptics
