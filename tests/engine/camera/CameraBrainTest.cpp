/*
 * Checks how a CameraBrain picks the live virtual camera, blends the real camera towards it and
 * takes over its pose. Each test builds its own rig, changes priorities, enabled states or
 * targets, runs frames and then reads the result, since a change shows once a frame has run. The
 * frame that switches cameras starts a blend at progress zero, so expected positions count from
 * the frame after it. Frame length and blend time are exact binary fractions, which lets a test
 * name the very frame that ends a blend.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/engine/camera/CameraTestSupport.h"

using namespace CameraTest;

namespace {

constexpr double Dt = 0.125; // 16 frames make the default 2 s blend

struct BrainRig {
    // The order matters: Main is made by World, and Brain is added to Main's object. Both are
    // references into World's runtime, so they hold only while the rig lives.
    CameraWorld World;
    Camera& Main = World.MakeCamera("Main");
    CameraBrain& Brain = Main.GetGameObject().AddComponent<CameraBrain>();

    Vector3 Position() const { return Main.GetTransform().Position(); }
    void Frames(int count) { World.Frames(count, Dt); }
};

TEST(CameraBrainTest, FollowsTheHighestPriorityAndTheLatestEnabledAmongEquals) {
    BrainRig rig;
    rig.Brain.DefaultBlend = BlendStyle::Cut;
    VirtualCamera& a = rig.World.MakeVirtual("A", 10, {1, 0, 0});
    VirtualCamera& b = rig.World.MakeVirtual("B", 20, {2, 0, 0});
    VirtualCamera& c = rig.World.MakeVirtual("C", 20, {3, 0, 0});
    struct Step {
        const char* What;
        std::function<void()> Change;
        VirtualCamera* Live;
    };
    // The steps build on one another and cannot be reordered. For example, the last one expects b
    // because b was re-enabled after c, and a, at priority 30, has just gone inactive.
    const Step steps[] = {
        {"equal priorities: the one enabled last", [] {}, &c},
        {"the live one disabled", [&] { c.SetEnabled(false); }, &b},
        {"enabled again: now the latest", [&] { c.SetEnabled(true); }, &c},
        {"re-enabling makes a camera the latest",
         [&] {
             b.SetEnabled(false);
             b.SetEnabled(true);
         },
         &b},
        {"priority is read every frame", [&] { a.Priority = 30; }, &a},
        {"an inactive object counts as disabled", [&] { a.GetGameObject().SetActive(false); }, &b},
    };
    for (const Step& step : steps) {
        step.Change();
        rig.Frames(1);
        EXPECT_EQ(rig.Brain.ActiveVirtualCamera(), step.Live) << step.What;
        EXPECT_EQ(rig.Position(), step.Live->GetTransform().Position()) << step.What;
    }

    b.SetEnabled(false);
    c.SetEnabled(false);
    rig.Frames(2);
    EXPECT_EQ(rig.Brain.ActiveVirtualCamera(), nullptr);
    EXPECT_EQ(rig.Position(), (Vector3{2, 0, 0})) << "with none enabled the camera stays put";
}

TEST(CameraBrainTest, ChangesBlendWithEaseInOutOverTwoSeconds) {
    BrainRig rig;
    EXPECT_EQ(rig.Brain.BlendTime, 2.0f);
    EXPECT_EQ(rig.Brain.DefaultBlend, BlendStyle::EaseInOut);
    VirtualCamera& a = rig.World.MakeVirtual("A", 10);
    VirtualCamera& b = rig.World.MakeVirtual("B", 5, {10, 0, 0}, Quaternion::Euler(0, 90, 0));
    b.FieldOfView = 40.0f;
    rig.Frames(1);
    EXPECT_EQ(rig.Brain.ActiveVirtualCamera(), &a);
    EXPECT_FALSE(rig.Brain.IsBlending()) << "the first live camera is a cut";

    // Raising the priority is enough to switch; the next frame notices it and starts the blend
    // with weight 0.
    b.Priority = 20;
    rig.Frames(1);
    EXPECT_EQ(rig.Brain.ActiveVirtualCamera(), &b);
    EXPECT_TRUE(rig.Brain.IsBlending());
    EXPECT_EQ(rig.Position(), (Vector3{0, 0, 0})) << "the blend starts where the camera was";

    for (int k = 1; k < 16; ++k) {
        rig.Frames(1);
        // Progress is k / 16. At k = 4, t is 0.25 and w is 0.0625 × 2.5 = 0.15625, which puts x at
        // 1.5625 and the field of view at 56.875.
        const float t = static_cast<float>(k * Dt / 2.0);
        const float w = t * t * (3 - 2 * t);
        ExpectNear(rig.Position(), {10 * w, 0, 0});
        EXPECT_NEAR(Quaternion::Angle(rig.Main.GetTransform().Rotation(), Quaternion::Euler(0, 90 * w, 0)),
                    0.0f, 0.05f);
        EXPECT_NEAR(rig.Main.FieldOfView, 60 - 20 * w, 1e-4f);
        EXPECT_FLOAT_EQ(rig.Brain.BlendProgress(), t);
        ASSERT_TRUE(rig.Brain.IsBlending()) << k;
    }
    // The 16th frame after the switch brings t to 1. The pose must then equal b's exactly, with no
    // rounding left from the blend.
    rig.Frames(1);
    EXPECT_FALSE(rig.Brain.IsBlending());
    EXPECT_EQ(rig.Position(), (Vector3{10, 0, 0}));
    EXPECT_EQ(rig.Main.FieldOfView, 40.0f);
}

TEST(CameraBrainTest, AChangeMidBlendBlendsOnFromWhereTheCameraIs) {
    BrainRig rig;
    VirtualCamera& a = rig.World.MakeVirtual("A", 10);
    VirtualCamera& b = rig.World.MakeVirtual("B", 5, {10, 0, 0});
    rig.Frames(1);
    b.Priority = 20;
    rig.Frames(1 + 8); // half way: weight 0.5
    ASSERT_NEAR(rig.Position().x, 5.0f, 1e-4f);

    // The new blend starts from x = 5, the blended pose, not from b's x = 10; a jump to either
    // camera would show in the next frame.
    a.Priority = 30;
    rig.Frames(1);
    EXPECT_EQ(rig.Brain.ActiveVirtualCamera(), &a);
    EXPECT_NEAR(rig.Position().x, 5.0f, 1e-4f);
    rig.Frames(4);
    // t is 0.25 and the weight 0.15625, so x is 5 × 0.84375 = 4.21875 on the way back to a at the
    // origin.
    const float t = 4 * static_cast<float>(Dt) / 2.0f;
    EXPECT_NEAR(rig.Position().x, 5.0f * (1 - t * t * (3 - 2 * t)), 1e-4f);

    // Scaled time: a paused game holds the blend; IgnoreTimeScale carries it on.
    rig.World.Rt.GetClock().SetTimeScale(0.0f);
    const float held = rig.Position().x;
    rig.Frames(3);
    EXPECT_FLOAT_EQ(rig.Position().x, held);
    rig.Brain.IgnoreTimeScale = true;
    // Four frames ran before the pause and the three held ones added nothing, so 11 more make 15
    // of 16 and the next one ends the blend.
    rig.Frames(11);
    EXPECT_TRUE(rig.Brain.IsBlending());
    rig.Frames(1);
    EXPECT_EQ(rig.Position(), (Vector3{0, 0, 0}));
}

TEST(CameraBrainTest, CutAndZeroTimeSwitchAtOnce) {
    for (bool cutStyle : {true, false}) {
        BrainRig rig;
        if (cutStyle) {
            rig.Brain.DefaultBlend = BlendStyle::Cut;
        } else {
            rig.Brain.BlendTime = 0.0f;
        }
        rig.World.MakeVirtual("A", 10);
        VirtualCamera& b = rig.World.MakeVirtual("B", 5, {10, 0, 0});
        rig.Frames(1);
        b.Priority = 20;
        rig.Frames(1);
        EXPECT_FALSE(rig.Brain.IsBlending());
        EXPECT_EQ(rig.Position(), (Vector3{10, 0, 0}));
    }
}

TEST(CameraBrainTest, FollowWithOffsetAndDampingLookAtTheTarget) {
    BrainRig rig;
    Camera& spare = rig.World.MakeCamera("Spare", {}, {}, false);
    spare.GetGameObject().AddComponent<CameraBrain>(); // a second brain must not update cameras twice
    Transform& player = rig.World.MakeTarget("Player", {0, 0, 0});
    VirtualCamera& follow = rig.World.MakeVirtual("Follow", 10);
    follow.Follow = &player;
    follow.LookAt = &player;
    follow.FollowOffset = {0, 5, -10};
    follow.FollowDamping = 0.5f;
    rig.Frames(1);
    ExpectNear(follow.GetTransform().Position(), {0, 5, -10}); // the first update snaps
    ExpectNear(follow.GetTransform().Forward(), Vector3{0, -5, 10}.Normalized());
    ExpectNear(rig.Position(), {0, 5, -10});

    player.SetPosition({4, 0, 0});
    for (int k = 1; k <= 3; ++k) {
        rig.Frames(1);
        // Exponential approach: what is left of the way shrinks by exp(-dt / damping) per frame.
        const float x = 4.0f * (1.0f - std::exp(-k * static_cast<float>(Dt) / 0.5f));
        const Vector3 position = follow.GetTransform().Position();
        ExpectNear(position, {x, 5, -10});
        // The aim is not damped: it points straight at the player from wherever the damped
        // position is in this frame.
        ExpectNear(follow.GetTransform().Forward(), (player.Position() - position).Normalized());
        ExpectNear(rig.Position(), position);
    }

    // No frame runs while the camera is off, so enabling itself must clear the damping state;
    // otherwise it would glide from x of about 2.1.
    follow.SetEnabled(false);
    player.SetPosition({-20, 0, 0});
    follow.SetEnabled(true);
    rig.Frames(1);
    ExpectNear(follow.GetTransform().Position(), {-20, 5, -10}); // re-enabled cameras snap

    follow.Follow.Reset();
    follow.LookAt.Reset();
    follow.GetTransform().SetPosition({1, 2, 3});
    rig.Frames(1);
    ExpectNear(follow.GetTransform().Position(), {1, 2, 3}); // no target: the transform stays as it is
}

} // namespace
