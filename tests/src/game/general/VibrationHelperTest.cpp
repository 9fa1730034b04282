#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/haptics/RecordingHaptics.h"
#include "src/game/general/VibrationHelper.h"
#include "src/vibro_service/VibroSettings.h"

namespace {

using Engine::Haptics::HapticType;
using Modules::Quorvel::General::VibrationHelper;
using Modules::VibroService::VibroSettings;

#if GTEST_HAS_DEATH_TEST // not in the browser build: no processes to run it in
// Run in a fresh process (the threadsafe style re-executes the binary for this test alone), so no
// VibroSettings of another test has loaded the switch yet.
TEST(VibrationHelperDeathTest, SilentUntilTheSwitchHasBeenLoaded) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Engine::Haptics::RecordingHaptics haptics;
            const bool before = VibroSettings::VibroEnabled();
            VibrationHelper::Vibrate(&haptics, HapticType::Success);
            std::exit(!before && haptics.Events().empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
#endif

TEST(VibrationHelperTest, PulsesTheAskedKindOnlyWhileSwitchedOn) {
    Engine::Haptics::RecordingHaptics haptics;
    VibroSettings::SetVibroEnabled(true);
    VibrationHelper::Vibrate(&haptics, HapticType::Success);
    VibrationHelper::Vibrate(nullptr, HapticType::Success); // no haptics service: nothing to do
    VibroSettings::SetVibroEnabled(false);
    VibrationHelper::Vibrate(&haptics, HapticType::Selection);
    EXPECT_EQ(haptics.Pulses(), std::vector<HapticType>{HapticType::Success});
    EXPECT_EQ(haptics.VibrationCount(), 0u);
}

} // namespace
