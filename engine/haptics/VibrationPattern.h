#pragma once
// A rumble pattern as the browser's navigator.vibrate takes it: milliseconds, vibrating and
// silent by turns, starting with a vibration. A phone's motor has no strength setting: a segment
// with both motors at 0 is silence, anything else vibrates for its duration.

#include <cstdint>
#include <vector>

#include "engine/haptics/RumblePattern.h"

namespace Engine::Haptics {

// Adjacent silences (and adjacent vibrations) are merged; leading and trailing silence dropped.
// Empty when nothing vibrates.
std::vector<std::uint32_t> VibrationPattern(const RumblePattern& pattern);

} // namespace Engine::Haptics
