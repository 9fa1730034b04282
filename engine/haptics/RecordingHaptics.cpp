/*
 * Derives two read-outs from the recorded event list by scanning it afresh on each call, so the
 * results follow Clear and later pulses without separate counters to keep in step.
 */
#include "engine/haptics/RecordingHaptics.h"

namespace Engine::Haptics {

std::vector<HapticType> RecordingHaptics::Pulses() const {
    std::vector<HapticType> pulses;
    for (const HapticEvent& event : _events) {
        if (event.What == HapticEvent::Kind::Pulse) {
            pulses.push_back(event.Type);
        }
    }
    return pulses;
}

std::size_t RecordingHaptics::VibrationCount() const {
    std::size_t count = 0;
    for (const HapticEvent& event : _events) {
        count += event.What == HapticEvent::Kind::Vibrate ? 1 : 0;
    }
    return count;
}

} // namespace Engine::Haptics
