#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/game/autoplay/VirtualFinger.h"

namespace Modules::Quorvel::Autoplay {
namespace {

using Engine::Core::Vector2;
using Engine::Platform::InputEvent;
using Engine::Platform::InputEventKind;

struct Recorder final : Engine::Platform::InputSink {
    std::vector<InputEvent> Events;
    void Apply(const InputEvent& event) override { Events.push_back(event); }
};

TEST(VirtualFinger, PressesAtRestDragsFromTheBaseWithinReachAndLifts) {
    Recorder sink;
    VirtualFinger finger;
    const Vector2 rest = VirtualFinger::RestPoint({1000, 500});
    EXPECT_EQ(rest, (Vector2{500, 150}));

    finger.Steer({3, 4}, rest, 100, sink); // the press frame: down under the finger, no drag yet
    ASSERT_EQ(sink.Events.size(), 1u);
    EXPECT_EQ(sink.Events[0].Kind, InputEventKind::TouchDown);
    EXPECT_EQ(sink.Events[0].Position, rest);

    finger.Steer({3, 4}, rest, 100, sink); // length does not matter: Reach radii that way
    ASSERT_EQ(sink.Events.size(), 2u);
    EXPECT_EQ(sink.Events[1].Kind, InputEventKind::TouchMove);
    EXPECT_NEAR(sink.Events[1].Position.x, 500 + 0.6f * 90, 1e-3f);
    EXPECT_NEAR(sink.Events[1].Position.y, 150 + 0.8f * 90, 1e-3f);

    finger.Steer({30, 40}, rest, 100, sink); // the same place: no event
    EXPECT_EQ(sink.Events.size(), 2u);
    finger.Steer({-1, 0}, {0, 0}, 100, sink); // turns about the base, not the new rest point
    ASSERT_EQ(sink.Events.size(), 3u);
    EXPECT_NEAR(sink.Events[2].Position.x, 410, 1e-3f);
    EXPECT_NEAR(sink.Events[2].Position.y, 150, 1e-3f);

    finger.Lift(sink);
    finger.Lift(sink); // once
    ASSERT_EQ(sink.Events.size(), 4u);
    EXPECT_EQ(sink.Events[3].Kind, InputEventKind::TouchUp);
    EXPECT_FALSE(finger.IsDown());
    for (const auto& event : sink.Events)
        EXPECT_EQ(event.FingerId, sink.Events[0].FingerId);
}

} // namespace
} // namespace Modules::Quorvel::Autoplay
