/*
 * Flattens rumble segments into a list whose index parity tells vibration from silence; add keeps
 * that parity by merging a span into the last entry when both are of the same sort. Success
 * becomes 40, 60, 60.
 */
#include "engine/haptics/VibrationPattern.h"

#include <algorithm>

namespace Engine::Haptics {

std::vector<std::uint32_t> VibrationPattern(const RumblePattern& pattern) {
    std::vector<std::uint32_t> out; // even indices vibrate, odd ones are silent
    const auto add = [&out](bool vibrating, std::uint32_t ms) {
        // A zero span is skipped, so that the spans on either side of it can merge.
        if (ms == 0) return;
        if (out.empty() && !vibrating) return; // leading silence
        const bool lastVibrates = out.size() % 2 == 1;
        if (!out.empty() && lastVibrates == vibrating)
            out.back() += ms;
        else
            out.push_back(ms);
    };
    const int count = std::clamp(pattern.Count, 0, static_cast<int>(pattern.Segments.size()));
    for (int i = 0; i < count; ++i) {
        const RumbleSegment& segment = pattern.Segments[static_cast<std::size_t>(i)];
        add(segment.Low != 0 || segment.High != 0, segment.DurationMs);
        if (i + 1 < count) add(false, segment.PauseAfterMs);
    }
    if (out.size() % 2 == 0 && !out.empty()) out.pop_back(); // trailing silence
    return out;
}

} // namespace Engine::Haptics
