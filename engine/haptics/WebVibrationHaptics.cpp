#include "engine/haptics/WebVibrationHaptics.h"

#include <emscripten/emscripten.h>

#include "engine/haptics/VibrationPattern.h"

namespace {

// JavaScript below: clang-format would split its === and !== operators.
// clang-format off
EM_JS(int, quorvel_vibrate_available, (),
      { return typeof navigator === "object" && typeof navigator.vibrate === "function" ? 1 : 0; });

// Returns 1 when the browser took the pattern.
EM_JS(int, quorvel_vibrate, (const unsigned* ms, int count), {
    if (typeof navigator !== "object" || typeof navigator.vibrate !== "function") return 0;
    // Before the first gesture the browser refuses and logs an intervention: ask only after one.
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return 0;
    var pattern = [];
    for (var i = 0; i < count; i++)
        pattern.push(HEAPU32[(ms >> 2) + i]);
    return navigator.vibrate(pattern) ? 1 : 0;
});
// clang-format on

} // namespace

namespace Engine::Haptics {

namespace {
int Send(const RumblePattern& pattern) {
    const std::vector<std::uint32_t> ms = VibrationPattern(pattern);
    if (ms.empty()) return 0;
    return quorvel_vibrate(ms.data(), static_cast<int>(ms.size()));
}
} // namespace

bool WebVibrationHaptics::Available() {
    return quorvel_vibrate_available() != 0;
}

void WebVibrationHaptics::Play(HapticType type) {
    _sent += Send(RumblePatternFor(type));
}

void WebVibrationHaptics::Vibrate() {
    _sent += Send(DefaultVibrationPattern());
}

} // namespace Engine::Haptics
