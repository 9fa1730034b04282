/*
 * Checks the haptics backends: a recorder, a silent one, the table of rumble patterns and the SDL
 * player that drives a game controller. The SDL tests plug in a virtual pad whose callback stores
 * the strengths it receives, and the timing test swaps the player's clock for a number it moves by
 * hand, so patterns advance without waiting. Play sends the first segment at once; later steps go
 * out when Update finds their time has come. Pads live inside test bodies, so they are detached
 * before TearDown releases the SDL subsystem.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/core/Log.h"
#include "engine/haptics/RecordingHaptics.h"
#include "engine/haptics/RumblePattern.h"
#include "engine/haptics/SdlRumbleHaptics.h"

using namespace Engine::Haptics;
using Engine::Core::LogLevel;
using Engine::Core::ScopedLogCapture;

namespace {

// Listed by hand. The pattern test compares the number of distinct names with HapticTypeCount, so
// a list that falls behind that count fails there.
const HapticType AllTypes[] = {HapticType::Selection,   HapticType::Success,     HapticType::Warning,
                               HapticType::Failure,     HapticType::LightImpact, HapticType::MediumImpact,
                               HapticType::HeavyImpact, HapticType::SoftImpact};

TEST(HapticsTest, TheRecorderKeepsPulsesAndVibrationsInOrder) {
    RecordingHaptics recorder;
    IHaptics& haptics = recorder;
    haptics.Play(HapticType::MediumImpact);
    haptics.Vibrate();
    haptics.Play(HapticType::SoftImpact);
    haptics.Play(HapticType::SoftImpact);
    EXPECT_EQ(recorder.Events(),
              (std::vector<HapticEvent>{HapticEvent::Pulse(HapticType::MediumImpact),
                                        HapticEvent::Vibration(), HapticEvent::Pulse(HapticType::SoftImpact),
                                        HapticEvent::Pulse(HapticType::SoftImpact)}));
    EXPECT_EQ(recorder.Pulses(), (std::vector<HapticType>{HapticType::MediumImpact, HapticType::SoftImpact,
                                                          HapticType::SoftImpact}));
    EXPECT_EQ(recorder.VibrationCount(), 1u);
    recorder.Clear();
    EXPECT_TRUE(recorder.Events().empty());

    // There is nothing to compare: these calls just have to return.
    NullHaptics null;
    null.Play(HapticType::Success);
    null.Vibrate();
}

TEST(HapticsTest, EveryKindHasItsOwnShortPattern) {
    std::set<std::string> names;
    // Starts with the default vibration, so a pulse equal to it fails in the same way as a pulse
    // equal to another pulse.
    std::vector<RumblePattern> seen{DefaultVibrationPattern()};
    for (HapticType type : AllTypes) {
        const RumblePattern& pattern = RumblePatternFor(type);
        names.insert(HapticTypeName(type));
        ASSERT_GE(pattern.Count, 1) << HapticTypeName(type);
        EXPECT_LE(pattern.TotalMs(), 300u) << HapticTypeName(type) << " is a pulse, not a buzz";
        for (int i = 0; i < pattern.Count; ++i) {
            const RumbleSegment& s = pattern.Segments[static_cast<std::size_t>(i)];
            EXPECT_GT(s.DurationMs, 0u);
            EXPECT_GT(s.Low + s.High, 0) << "every segment is felt";
        }
        for (const RumblePattern& other : seen) {
            EXPECT_FALSE(pattern == other) << HapticTypeName(type);
        }
        seen.push_back(pattern);
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(HapticTypeCount));
    EXPECT_EQ(DefaultVibrationPattern().TotalMs(), 400u);
    // A value outside the enum falls back to the Selection pattern, and its name is a question
    // mark.
    EXPECT_EQ(RumblePatternFor(static_cast<HapticType>(42)), RumblePatternFor(HapticType::Selection));
    EXPECT_STREQ(HapticTypeName(static_cast<HapticType>(42)), "?");
}

// A virtual game controller that records the rumble strengths SDL hands it.
class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc;
        // Zeroes the fields not set below, so the callbacks left out are null and SDL skips them.
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        // SDL hands this pointer back to the callback, so the pad must keep one address while
        // attached; a copy would also detach the same index twice. Hence the deleted copy
        // operations.
        desc.userdata = this;
        // A lambda without captures converts to the plain function pointer SDL expects; returning
        // 0 reports success.
        desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
            static_cast<VirtualPad*>(self)->Rumbles.emplace_back(low, high);
            return 0;
        };
        _index = SDL_JoystickAttachVirtualEx(&desc);
    }
    ~VirtualPad() { Detach(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // SDL returns -1 when attaching fails, the same value _index holds while nothing is attached.
    bool Attached() const { return _index >= 0; }
    // A test may call this early and the destructor calls it again; resetting the index turns the
    // second call into a no-op.
    void Detach() {
        if (_index >= 0) {
            SDL_JoystickDetachVirtual(_index);
            _index = -1;
        }
    }

    std::vector<std::pair<int, int>> Rumbles;

private:
    int _index = -1;
};

class SdlRumbleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        // A real controller could be picked instead of the virtual pad. TearDown also runs after a
        // skip, so the subsystem started above is still released.
        if (SDL_NumJoysticks() > 0) {
            GTEST_SKIP() << "a real controller is connected; these tests need a machine without one";
        }
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }

    // Test time in milliseconds, so a segment's duration can be added to it directly.
    std::uint64_t Now = 1000;
    void UseTestClock(SdlRumbleHaptics& haptics) {
        // The lambda refers to the fixture, which outlives a player local to the test body.
        haptics.SetClock([this] { return Now; });
    }
};

TEST_F(SdlRumbleTest, WithoutADeviceEveryCallIsSilentAndHarmless) {
    ScopedLogCapture log;
    SdlRumbleHaptics haptics;
    EXPECT_FALSE(haptics.HasDevice());
    for (HapticType type : AllTypes) {
        haptics.Play(type);
        haptics.Update();
    }
    haptics.Vibrate();
    EXPECT_FALSE(haptics.IsPlaying());
    EXPECT_EQ(haptics.DeviceName(), "");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SdlRumbleTest, PulsesReachTheFirstControllerAsTheirPatterns) {
    // Declared before the player, so the player is destroyed first, while the pad is still there.
    VirtualPad pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    SdlRumbleHaptics haptics;
    UseTestClock(haptics);
    ASSERT_TRUE(haptics.HasDevice());
    EXPECT_EQ(haptics.DeviceName(), "Test pad");

    const RumblePattern& medium = RumblePatternFor(HapticType::MediumImpact);
    haptics.Play(HapticType::MediumImpact);
    EXPECT_EQ(pad.Rumbles,
              (std::vector<std::pair<int, int>>{{medium.Segments[0].Low, medium.Segments[0].High}}));

    // Two segments with a pause: on, off after its duration, on again after the pause.
    pad.Rumbles.clear();
    const RumblePattern& success = RumblePatternFor(HapticType::Success);
    // Replaces the MediumImpact still in progress. No stop is recorded between the two, unlike for
    // the repeated SoftImpact further down.
    haptics.Play(HapticType::Success);
    const RumbleSegment first = success.Segments[0];
    const RumbleSegment second = success.Segments[1];
    // One millisecond short of the segment's end: nothing new may be sent yet.
    Now += first.DurationMs - 1;
    haptics.Update();
    EXPECT_EQ(pad.Rumbles.size(), 1u);
    Now += 1;
    haptics.Update();
    Now += first.PauseAfterMs;
    haptics.Update();
    EXPECT_EQ(pad.Rumbles,
              (std::vector<std::pair<int, int>>{{first.Low, first.High}, {0, 0}, {second.Low, second.High}}));
    EXPECT_TRUE(haptics.IsPlaying());
    Now += second.DurationMs;
    haptics.Update();
    EXPECT_FALSE(haptics.IsPlaying());

    // A late Update catches up with every step it missed, in order.
    pad.Rumbles.clear();
    haptics.Play(HapticType::Failure);
    // Far past the pattern's end. One Update then completes on, off, on, off, on; the end of the
    // last segment adds no sixth entry.
    Now += 10'000;
    haptics.Update();
    EXPECT_EQ(pad.Rumbles.size(), 5u) << "three segments with two stops between them";
    EXPECT_FALSE(haptics.IsPlaying());

    // The same pulse twice stays two knocks: SDL would only extend the first one.
    pad.Rumbles.clear();
    haptics.Play(HapticType::SoftImpact);
    haptics.Play(HapticType::SoftImpact);
    const RumbleSegment soft = RumblePatternFor(HapticType::SoftImpact).Segments[0];
    EXPECT_EQ(pad.Rumbles,
              (std::vector<std::pair<int, int>>{{soft.Low, soft.High}, {0, 0}, {soft.Low, soft.High}}));

    // A new pulse replaces a pattern in progress.
    pad.Rumbles.clear();
    haptics.Play(HapticType::Warning);
    haptics.Vibrate();
    // Longer than either pattern, so a leftover step of Warning would show up as an extra entry.
    Now += 1000;
    haptics.Update();
    const RumbleSegment buzz = DefaultVibrationPattern().Segments[0];
    ASSERT_EQ(pad.Rumbles.size(), 2u);
    EXPECT_EQ(pad.Rumbles[1], (std::pair<int, int>{buzz.Low, buzz.High}));
}

TEST_F(SdlRumbleTest, AnUnpluggedControllerGoesQuietAndANewOneIsFound) {
    SdlRumbleHaptics haptics;
    EXPECT_FALSE(haptics.HasDevice());
    {
        VirtualPad pad;
        haptics.Play(HapticType::Selection);
        EXPECT_EQ(pad.Rumbles.size(), 1u) << "plugged in after start: found at the next pulse";
        pad.Detach();
        // The player still holds the pad that has gone. This call finds that out: nothing is
        // recorded and HasDevice turns false.
        haptics.Play(HapticType::HeavyImpact);
        EXPECT_FALSE(haptics.HasDevice());
        EXPECT_EQ(pad.Rumbles.size(), 1u);
    }
    VirtualPad another;
    haptics.Play(HapticType::Selection);
    EXPECT_EQ(another.Rumbles.size(), 1u);
}

// Uses no fixture, since that would start the subsystem itself and hide whether the player did.
// The first check also relies on earlier tests having released it.
TEST(SdlRumbleOwnershipTest, StartsAndStopsTheSubsystemItNeeded) {
    ASSERT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    {
        SdlRumbleHaptics haptics;
        EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
        haptics.Play(HapticType::Success);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
}

} // namespace
