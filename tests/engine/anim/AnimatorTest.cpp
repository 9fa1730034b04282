/*
 * Drives animators through small state machines frame by frame and checks the state, the
 * normalised time and the pose they leave behind. Door() builds the controller that many tests
 * share, DoorRig puts it on a two-object hierarchy, and SwitchLike plays it from a coroutine. A
 * typical test sets a trigger or calls Play, ticks a counted number of frames, then reads the
 * state info and the transforms the tracks wrote. The counts rest on one rule: the frame that
 * enters a state shows its starting pose, and time advances from the next frame on.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "tests/engine/anim/AnimTestSupport.h"

using namespace Engine::Anim;
using namespace AnimTest;
using Engine::Core::LogLevel;
using Engine::Core::Quaternion;
using Engine::Core::ScopedLogCapture;

namespace {

// Frames of 1/8 s, so that times add up exactly.
constexpr double Dt = 0.125;

// A lid that opens on "Open" over 0.5 s (rising 1 unit and tilting 80 degrees), stays open, and
// closes at once on "Close".
AnimatorController Door() {
    // "Open" is listed before "Closed" on purpose: a controller that ignored DefaultState would
    // start in the wrong state and be noticed. Exit time is normalised, so 1.0 is the end of
    // "Opening", four frames of Dt after the frame that enters it. Adding a track or a state for
    // another path would change the warnings counted in the test for missing paths.
    return {
        .Triggers = {"Open", "Close"},
        .Layers = {{
            .Name = "Base",
            .DefaultState = "Closed",
            .States =
                {
                    {.Name = "Open",
                     .Duration = 0.0f,
                     .Tracks = {{.Path = "Lid",
                                 .Property = TrackProperty::LocalPosition,
                                 .Keys = {{0.0f, {0, 1, 0}}}}}},
                    {.Name = "Closed",
                     .Duration = 0.0f,
                     .Tracks = {{.Path = "Lid",
                                 .Property = TrackProperty::LocalPosition,
                                 .Keys = {{0.0f, {0, 0, 0}}}}}},
                    {.Name = "Opening",
                     .Duration = 0.5f,
                     .Tracks = {{.Path = "Lid",
                                 .Property = TrackProperty::LocalPosition,
                                 .Keys = {{0.0f, {0, 0, 0}}, {0.5f, {0, 1, 0}}}},
                                {.Path = "Lid",
                                 .Property = TrackProperty::LocalRotation,
                                 .Keys = {{0.0f, {0, 0, 0}}, {0.5f, {-80, 0, 0}}}}}},
                },
            .Transitions =
                {
                    {.From = "Closed", .To = "Opening", .Trigger = "Open"},
                    {.From = "Opening", .To = "Open", .HasExitTime = true, .ExitTime = 1.0f},
                    {.From = "Open", .To = "Closed", .Trigger = "Close"},
                },
        }},
    };
}

// Members are initialised in the order they are declared, and each one uses those above it: Body
// needs World, Lid needs Body as its parent, and Anim is added to Body. The child has to be called
// "Lid" because the tracks find it by that path.
struct DoorRig {
    AnimWorld World;
    GameObject& Body = World.Make("Door");
    GameObject& Lid = World.Make("Lid", &Body);
    Animator& Anim = Body.AddComponent<Animator>(Door());

    float LidHeight() const { return Lid.GetTransform().LocalPosition().y; }
    std::string State() const { return std::string(Anim.GetCurrentStateInfo().Name); }
    float Normalized() const { return Anim.GetCurrentStateInfo().NormalizedTime; }
    void Frames(int count) { World.Frames(count, Dt); }
};

TEST(AnimatorTest, TriggersAndExitTimeDriveTheTransitions) {
    DoorRig door;
    door.Frames(2);
    EXPECT_EQ(door.State(), "Closed"); // the default state, not the first listed

    door.Anim.SetTrigger("Open");
    EXPECT_TRUE(door.Anim.IsTriggerSet("Open"));
    door.Frames(1);
    EXPECT_EQ(door.State(), "Opening");
    EXPECT_FALSE(door.Anim.IsTriggerSet("Open")) << "a transition uses its trigger up";
    EXPECT_FLOAT_EQ(door.LidHeight(), 0.0f) << "the entered state shows its first pose that frame";

    // Linear keys: height = time / 0.5, tilt = -80 × time / 0.5.
    for (int frame = 1; frame <= 3; ++frame) {
        // Three frames after the entry frame give 0.125, 0.25 and 0.375 s, so the height goes
        // 0.25, 0.5, 0.75 and stays short of the exit time.
        door.Frames(1);
        const float t = static_cast<float>(frame * Dt);
        EXPECT_EQ(door.State(), "Opening");
        EXPECT_NEAR(door.LidHeight(), t / 0.5f, 1e-5f);
        // The angle between the two rotations is compared, not their components, since one
        // rotation can be written as two quaternions of opposite sign.
        EXPECT_NEAR(Quaternion::Angle(door.Lid.GetTransform().LocalRotation(),
                                      Quaternion::Euler(-80 * t / 0.5f, 0, 0)),
                    0.0f, 0.05f);
        EXPECT_FLOAT_EQ(door.Normalized(), t / 0.5f);
    }
    door.Frames(1); // normalised time reaches 1: the exit-time transition fires
    EXPECT_EQ(door.State(), "Open");
    EXPECT_FLOAT_EQ(door.LidHeight(), 1.0f);
    door.Frames(3);
    EXPECT_EQ(door.State(), "Open") << "no trigger, no way out";
}

TEST(AnimatorTest, ATriggerStaysSetUntilATransitionUsesItOrItIsReset) {
    DoorRig door;
    // Play enters the state directly, without a trigger or a transition.
    door.Anim.Play("Open");
    door.Frames(1);
    door.Anim.SetTrigger("Open"); // "Open" has no transition on this trigger
    door.Frames(3);
    EXPECT_EQ(door.State(), "Open");
    EXPECT_TRUE(door.Anim.IsTriggerSet("Open"));

    door.Anim.SetTrigger("Close");
    // "Open" is still set from above when "Close" fires, yet this frame ends in "Closed" and not
    // in "Opening". The waiting trigger is taken one frame later, so a frame does not run through
    // both transitions.
    door.Frames(1);
    EXPECT_EQ(door.State(), "Closed");
    door.Frames(1);
    EXPECT_EQ(door.State(), "Opening") << "the trigger kept from before is taken as soon as it applies";

    door.Anim.Play("Closed");
    door.Anim.SetTrigger("Open");
    // Triggers are looked at when a frame is evaluated, so a reset before the next tick cancels
    // the set completely.
    door.Anim.ResetTrigger("Open");
    door.Frames(3);
    EXPECT_EQ(door.State(), "Closed");
}

TEST(AnimatorTest, PlayStartsAStateAtANormalisedTime) {
    DoorRig door;
    door.Frames(1);
    // The arguments are the state, the layer and the normalised start time: 0.5 is 0.25 s into the
    // 0.5 s state.
    ASSERT_TRUE(door.Anim.Play("Opening", 0, 0.5f));
    EXPECT_EQ(door.State(), "Opening") << "the state changes at once";
    EXPECT_FLOAT_EQ(door.Normalized(), 0.5f);
    EXPECT_FLOAT_EQ(door.LidHeight(), 0.0f) << "the pose follows at the next evaluation";

    door.Frames(1);
    EXPECT_FLOAT_EQ(door.LidHeight(), 0.5f) << "the first frame shows exactly the requested time";
    // One frame adds 0.125 / 0.5 = 0.25 to the normalised time, taking it from 0.5 to 0.75.
    door.Frames(1);
    EXPECT_FLOAT_EQ(door.Normalized(), 0.75f);
    EXPECT_FLOAT_EQ(door.LidHeight(), 0.75f);

    // The end pose at once, as a screen switch does before switching the animator off.
    door.Anim.Play("Opening", 0, 1.0f);
    // Advancing by 0 s evaluates the pose without ticking the runtime, so the lid is at its end
    // position before any further frame.
    door.Anim.Advance(0.0f);
    EXPECT_FLOAT_EQ(door.LidHeight(), 1.0f);

    // Out-of-range times start at the beginning.
    door.Anim.Play("Opening", 0, -3.0f);
    EXPECT_FLOAT_EQ(door.Normalized(), 0.0f);
    // NaN compares false with everything, so a check for "less than 0" alone would let it through
    // into the state's time.
    door.Anim.Play("Opening", 0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(door.Normalized(), 0.0f);
}

TEST(AnimatorTest, DisabledHoldsItsPoseAndCarriesOnWhenEnabled) {
    DoorRig door;
    door.Anim.Play("Opening");
    door.Frames(3); // entry frame, then 0.25 s
    ASSERT_FLOAT_EQ(door.LidHeight(), 0.5f);

    door.Anim.SetEnabled(false);
    // The trigger is set while the animator is off, and "Opening" has no transition on it, so it
    // must not disturb the held state.
    door.Anim.SetTrigger("Close");
    door.Frames(10);
    EXPECT_FLOAT_EQ(door.LidHeight(), 0.5f);
    EXPECT_EQ(door.State(), "Opening");
    EXPECT_FLOAT_EQ(door.Normalized(), 0.5f);

    door.Anim.SetEnabled(true);
    // A single frame is added, from 0.5 to 0.75. The ten frames spent disabled are not caught up.
    door.Frames(1);
    EXPECT_FLOAT_EQ(door.LidHeight(), 0.75f);

    // Deactivating the object holds the pose in the same way.
    door.Body.SetActive(false);
    door.Frames(4);
    door.Body.SetActive(true);
    // One more frame takes the normalised time from 0.75 to 1, which fires the exit transition to
    // "Open".
    door.Frames(1);
    EXPECT_EQ(door.State(), "Open");
}

// The way a screen switch drives an animator from a routine (frame step 6): enable, play from 0,
// wait the animation's time in real seconds, jump to its end, wait a frame, switch off.
class SwitchLike : public Engine::Scene::Behaviour {
public:
    // Set this before starting Show, which uses it at once. The animator belongs to its own
    // object, not to this behaviour.
    Animator* Anim = nullptr;
    bool Done = false;
    Engine::Scene::Routine Show(float seconds) {
        Anim->SetEnabled(true);
        Anim->Play("Opening", 0, 0.0f);
        // The wait runs on real time because the test sets the time scale to 0, where a wait in
        // game time would not end.
        co_await Engine::Scene::WaitForSecondsRealtime(seconds);
        Anim->Play("Opening", 0, 1.0f);
        // Play changes the state but not the pose. Without this frame the animator would be
        // switched off before the end pose was written, and the lid would stay where the last
        // evaluation left it. One frame is also the limit: with another, the exit transition could
        // leave "Opening".
        co_await Engine::Scene::NextFrame();
        Anim->SetEnabled(false);
        Done = true;
    }
};

TEST(AnimatorTest, ARoutineEndingOnTheLastPoseLeavesItShownWhilePaused) {
    DoorRig door;
    door.Anim.UpdateMode = AnimatorUpdateMode::UnscaledTime;
    door.Anim.SetEnabled(false);
    auto& driver = door.Body.AddComponent<SwitchLike>();
    driver.Anim = &door.Anim;
    door.World.Rt.GetClock().SetTimeScale(0.0f);
    driver.StartRoutine(driver.Show(0.2f)); // shorter than the state: the jump to the end matters
    // Eight frames are 1 s of real time, enough for the 0.2 s wait, the jump to the end and the
    // extra frame.
    door.Frames(8);
    EXPECT_TRUE(driver.Done);
    EXPECT_FALSE(door.Anim.Enabled());
    EXPECT_FLOAT_EQ(door.LidHeight(), 1.0f);
    EXPECT_EQ(door.State(), "Opening") << "disabled before its exit transition";
}

TEST(AnimatorTest, UnscaledTimeModeAdvancesWhileTheGameIsPaused) {
    AnimWorld world;
    GameObject& scaledBody = world.Make("Scaled");
    world.Make("Lid", &scaledBody);
    GameObject& realBody = world.Make("Real");
    world.Make("Lid", &realBody);
    Animator& scaled = scaledBody.AddComponent<Animator>(Door());
    Animator& real = realBody.AddComponent<Animator>(Door());
    real.UpdateMode = AnimatorUpdateMode::UnscaledTime;

    // Both animators get the same calls in the same world, so the update mode is the only thing
    // that can set them apart.
    world.Rt.GetClock().SetTimeScale(0.0f);
    scaled.Play("Opening");
    real.Play("Opening");
    // The first frame enters the state and the other two add 0.25 s of real time, half of the 0.5
    // s state. The scaled animator gets a step of 0 each time and stays at 0.
    world.Frames(3, Dt);
    EXPECT_FLOAT_EQ(scaled.GetCurrentStateInfo().NormalizedTime, 0.0f);
    EXPECT_FLOAT_EQ(real.GetCurrentStateInfo().NormalizedTime, 0.5f);
    // Two more frames bring the real-time animator to 0.75 and then 1, where it leaves for "Open".
    world.Frames(2, Dt);
    EXPECT_TRUE(real.GetCurrentStateInfo().IsName("Open"));
    EXPECT_TRUE(scaled.GetCurrentStateInfo().IsName("Opening"));

    // The numbering documents rely on.
    EXPECT_EQ(static_cast<int>(AnimatorUpdateMode::Normal), 0);
    EXPECT_EQ(static_cast<int>(AnimatorUpdateMode::AnimatePhysics), 1);
    EXPECT_EQ(static_cast<int>(AnimatorUpdateMode::UnscaledTime), 2);
}

TEST(AnimatorTest, AnyStateTransitionsAndLoopingStates) {
    AnimWorld world;
    GameObject& body = world.Make("Fan");
    // No default state is named, so the first one listed is entered. An empty path makes the track
    // act on the animator's own object. The keys 0 and 360 degrees are the same orientation, so
    // the angles themselves have to be interpolated; a blend between the two rotations would not
    // turn at all.
    AnimatorController fan{
        .Triggers = {"Stop"},
        .Layers = {{
            .States = {{.Name = "Spin",
                        .Duration = 1.0f,
                        .Loop = true,
                        .Tracks = {{.Path = "",
                                    .Property = TrackProperty::LocalRotation,
                                    .Keys = {{0.0f, {0, 0, 0}}, {1.0f, {0, 360, 0}}}}}},
                       {.Name = "Still", .Duration = 0.0f}},
            .Transitions = {{.FromAnyState = true, .To = "Still", .Trigger = "Stop"}},
        }},
    };
    Animator& animator = body.AddComponent<Animator>(fan);
    world.Frames(1 + 20, Dt); // entry frame, then 2.5 s
    const AnimatorStateInfo info = animator.GetCurrentStateInfo();
    EXPECT_TRUE(info.IsName("Spin")) << "the first state when no default is named";
    EXPECT_FLOAT_EQ(info.NormalizedTime, 2.5f) << "loops count in the whole part";
    EXPECT_TRUE(info.Loop);
    // At 2.5 loops the fraction 0.5 is what places the pose: 0.5 × 360 = 180 degrees.
    EXPECT_NEAR(Quaternion::Angle(body.GetTransform().LocalRotation(), Quaternion::Euler(0, 180, 0)), 0.0f,
                0.05f);

    animator.SetTrigger("Stop");
    world.Frames(1, Dt);
    EXPECT_TRUE(animator.GetCurrentStateInfo().IsName("Still"));
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo().NormalizedTime, 1.0f) << "a 0 s state is done at once";
    animator.SetTrigger("Stop"); // any state includes the destination itself
    world.Frames(1, Dt);
    // The name stays "Still" when the state is entered from itself, so the used-up trigger is what
    // shows that the transition ran.
    EXPECT_FALSE(animator.IsTriggerSet("Stop"));
}

TEST(AnimatorTest, ActiveTracksStepAndColourTracksFeedAnAnimatedColor) {
    AnimWorld world;
    GameObject& lamp = world.Make("Lamp");
    GameObject& bulb = world.Make("Bulb", &lamp);
    AnimatorController blink{
        .Layers = {{.States = {{.Name = "Blink",
                                .Duration = 1.0f,
                                .Tracks = {{.Path = "Bulb",
                                            .Property = TrackProperty::Active,
                                            .Keys = {{0.0f, {1}}, {0.5f, {0}}}},
                                           {.Path = "",
                                            .Property = TrackProperty::Rgba,
                                            .Keys = {{0.0f, {1, 0, 0, 1}}, {1.0f, {0, 0, 1, 0.5f}}}}}}}}},
    };
    lamp.AddComponent<Animator>(blink);
    world.Frames(1 + 2, Dt); // 0.25 s
    // The test never adds this component itself. The pointer is kept and read again at the end, so
    // the animator has to go on writing to the same one.
    const AnimatedColor* color = lamp.GetComponent<AnimatedColor>();
    ASSERT_NE(color, nullptr) << "the animator adds the colour target";
    // A quarter of the way between the keys, red is 1 - 0.25 = 0.75, blue is 0.25 and alpha is 1 -
    // 0.25 × 0.5 = 0.875. These fractions are exact in binary, which is why plain equality works.
    EXPECT_EQ(color->Value, (Color{0.75f, 0.0f, 0.25f, 0.875f}));
    EXPECT_TRUE(bulb.ActiveSelf());
    world.Frames(1, Dt); // 0.375 s: still before the 0.5 s key, no blending of flags
    EXPECT_TRUE(bulb.ActiveSelf());
    world.Frames(1, Dt); // 0.5 s
    EXPECT_FALSE(bulb.ActiveSelf());
    // Eight frames more make 1.5 s in a state of 1 s that does not loop.
    world.Frames(8, Dt); // past the end: the last key holds
    EXPECT_FALSE(bulb.ActiveSelf());
    EXPECT_EQ(color->Value, (Color{0.0f, 0.0f, 1.0f, 0.5f}));
}

TEST(AnimatorTest, LaterLayersWinAndPlayTargetsOneLayer) {
    AnimWorld world;
    GameObject& body = world.Make("Body");
    // Builds a state with one fixed pose whose x value tells which state wrote last. The track
    // leaves its path out and so moves the animator's own object.
    auto pose = [](const char* name, float x) {
        return AnimatorState{
            .Name = name,
            .Duration = 0.0f,
            .Tracks = {{.Property = TrackProperty::LocalPosition, .Keys = {{0.0f, {x, 0, 0}}}}}};
    };
    AnimatorController controller{
        .Layers = {{.Name = "Base", .States = {pose("A", 1)}},
                   {.Name = "Top", .States = {pose("Idle", 2), pose("Lifted", 3)}}}};
    Animator& animator = body.AddComponent<Animator>(controller);
    world.Frames(1, Dt);
    // Both layers write the same position in this frame, 1 from "A" and 2 from "Idle", and the
    // later layer's value remains.
    EXPECT_FLOAT_EQ(body.GetTransform().LocalPosition().x, 2.0f);
    EXPECT_EQ(animator.LayerCount(), 2);

    ScopedLogCapture log;
    EXPECT_FALSE(animator.Play("Lifted", 0)) << "not a state of the base layer";
    EXPECT_TRUE(animator.Play("Lifted", 1));
    // Layers count from 0, so with two of them index 2 is the first one out of range. The call
    // returns false and logs a warning.
    EXPECT_FALSE(animator.Play("Lifted", 2));
    world.Frames(1, Dt);
    EXPECT_FLOAT_EQ(body.GetTransform().LocalPosition().x, 3.0f);
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("A"));
    // Asking about a layer that does not exist gives a state index of -1. It logs nothing: the two
    // warnings counted below come from the two failed Play calls.
    EXPECT_EQ(animator.GetCurrentStateInfo(5).StateIndex, -1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no state \"Lifted\" on layer 0"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no layer 2"));
}

TEST(AnimatorTest, UnknownNamesAndMissingPathsWarnAndChangeNothing) {
    // The capture starts before the animator is created, so the warning about the missing path is
    // caught whenever it is raised.
    ScopedLogCapture log;
    AnimWorld world;
    GameObject& body = world.Make("Door"); // no "Lid" child
    Animator& animator = body.AddComponent<Animator>(Door());
    world.Frames(3, Dt);
    animator.SetTrigger("Opne");
    animator.ResetTrigger("Opne");
    EXPECT_FALSE(animator.IsTriggerSet("Opne"));
    EXPECT_FALSE(animator.Play("Ajar"));
    world.Frames(1, Dt);
    EXPECT_TRUE(animator.GetCurrentStateInfo().IsName("Closed"));

    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    // One warning is for the missing path, although four tracks in the controller use it, and
    // three come from the calls with wrong names. The check is an ASSERT because the first log
    // line is read right after it.
    ASSERT_EQ(log.Count(LogLevel::Warning), 4u);
    EXPECT_EQ(log.Lines()[0].Text,
              "Animator: no object at path \"Lid\" below \"Door\"; its tracks are skipped")
        << "one warning per path, not per track or frame";
    EXPECT_EQ(log.Lines()[0].Context, "Door");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no trigger \"Opne\""));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no state \"Ajar\" on layer 0"));
}

TEST(AnimatorTest, ClonesPlayOnTheirOwnHierarchy) {
    DoorRig door;
    door.Frames(1);
    // Cloning the component copies its object together with the children, which is why a "Lid" can
    // be found below the copy.
    Animator& copy = door.World.Rt.Instantiate(door.Anim);
    GameObject& copyLid = copy.GetTransform().Find("Lid")->GetGameObject();
    copy.Play("Open");
    // The tick runs both animators, as they share one runtime. The copy must move its own lid to 1
    // and leave the original's at 0, so paths have to be resolved again for the clone.
    door.Frames(1);
    EXPECT_FLOAT_EQ(copyLid.GetTransform().LocalPosition().y, 1.0f);
    EXPECT_FLOAT_EQ(door.LidHeight(), 0.0f);
    EXPECT_TRUE(door.Anim.GetCurrentStateInfo().IsName("Closed"));
}

} // namespace
