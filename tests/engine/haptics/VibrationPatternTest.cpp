/*
 * Checks the conversion of a rumble pattern into a flat list of milliseconds that alternates
 * vibration and pause. Motor strengths matter here just as silent or not silent, and silence
 * before the first vibration or after the last is left out.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/haptics/VibrationPattern.h"

namespace Engine::Haptics {
namespace {

using Ms = std::vector<std::uint32_t>;

// Each segment reads as low, high, duration, pause. The caller must not pass more segments than
// the pattern's array holds.
RumblePattern Of(std::initializer_list<RumbleSegment> segments) {
    RumblePattern pattern;
    for (const RumbleSegment& s : segments)
        pattern.Segments[static_cast<std::size_t>(pattern.Count++)] = s;
    return pattern;
}

// Around the silent segment the pause is 5 + 20 + 5 = 30. Three segments with a count of 9 give
// three vibrations and the two pauses between them.
TEST(VibrationPattern, SegmentsAndPausesAlternateStartingWithAVibration) {
    const struct {
        const char* Name;
        RumblePattern Pattern;
        Ms Expected;
    } cases[] = {
        {"one knock", Of({{0x7000, 0x7000, 35, 0}}), {35}},
        {"two with a pause", Of({{1, 0, 40, 60}, {0, 1, 60, 0}}), {40, 60, 60}},
        {"the last pause is not played", Of({{1, 1, 40, 500}}), {40}},
        {"a silent segment joins the pauses around it",
         Of({{1, 1, 10, 5}, {0, 0, 20, 5}, {1, 1, 30, 0}}),
         {10, 30, 30}},
        {"leading silence is dropped", Of({{0, 0, 20, 10}, {1, 1, 30, 0}}), {30}},
        {"back-to-back vibrations merge", Of({{1, 1, 10, 0}, {1, 1, 15, 0}}), {25}},
        {"nothing vibrates", Of({{0, 0, 20, 10}}), {}},
        {"empty", RumblePattern{}, {}},
        {"a count beyond the segments is cut to them",
         RumblePattern{{{{1, 1, 5, 5}, {1, 1, 5, 5}, {1, 1, 5, 5}}}, 9},
         {5, 5, 5, 5, 5}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VibrationPattern(c.Pattern), c.Expected) << c.Name;
}

TEST(VibrationPattern, EveryPulseKindVibratesForItsWholeLength) {
    for (int i = 0; i < HapticTypeCount; ++i) {
        const RumblePattern& rumble = RumblePatternFor(static_cast<HapticType>(i));
        const Ms ms = VibrationPattern(rumble);
        ASSERT_FALSE(ms.empty()) << HapticTypeName(static_cast<HapticType>(i));
        std::uint32_t total = 0;
        for (std::uint32_t part : ms)
            total += part;
        // A kind that began with a silent segment would come out shorter than its total, because
        // leading silence is dropped.
        EXPECT_EQ(total, rumble.TotalMs()) << HapticTypeName(static_cast<HapticType>(i));
    }
    EXPECT_EQ(VibrationPattern(DefaultVibrationPattern()), Ms{400});
}

} // namespace
} // namespace Engine::Haptics
