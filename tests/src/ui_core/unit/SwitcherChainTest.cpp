// Show and hide chains of a screen made in code from the real switchers, canvas and animator; the
// frame loop of a real Runtime advances the routines.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/ecs/Ecs.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "src/ui_core/ActiveSwitcher.h"
#include "src/ui_core/AnimatorScreenSwitch.h"
#include "src/ui_core/CanvasSwitcher.h"
#include "src/ui_core/ECSUIScreen.h"
#include "src/ui_core/MoveScreenSwitch.h"
#include "src/ui_core/RaycasterSwitcher.h"
#include "src/ui_core/ShowScreenTag.h"
#include "src/ui_core/SleepSwithcer.h"

namespace {

using Engine::Core::Vector3;
using Engine::Scene::GameObject;
using Engine::Scene::Transform;
using namespace Modules::UICore;

// A screen object with an ECSUIScreen; switchers are added to it (or to other objects) by the test.
class ChainWorld {
public:
    // Builds a screen in code and runs its show and hide chains, checking which steps finish at
    // once, which wait for frames and what an interruption leaves behind. A test adds switchers,
    // hands them to Chains, which also initialises the screen, then calls Show or Hide and
    // advances time with Tick. The chain passes from one step to the next; a step that needs time
    // holds the screen's Lock until it is done, and a null Lock means that nothing is running. A
    // new step that takes the Lock stops the previous holder, which is what most of the
    // interruption tests rely on.
    ChainWorld()
        : ScreenObject(Engine::Ui::CreateUiObject(Runtime, "Screen").GetGameObject()),
          Screen(ScreenObject.AddComponent<ECSUIScreen>()) {
        Ui.SetScreenSize({1000.0f, 1000.0f});
    }

    GameObject& Object(const std::string& name, bool active = true, Transform* parent = nullptr) {
        GameObject& object =
            Runtime.CreateObject(name, parent != nullptr ? parent : &ScreenObject.GetTransform());
        object.SetActive(active);
        return object;
    }
    // Adds a new switcher on each call, so a show chain and a hide chain can have separate steps
    // for the same target.
    ActiveSwitcher& Active(GameObject& target) {
        auto& s = ScreenObject.AddComponent<ActiveSwitcher>();
        s.SetTarget(&target);
        return s;
    }
    // The host matters because the wait runs on the object that carries the switcher: deactivating
    // that object ends the wait and with it the chain.
    SleepSwithcer& Sleep(GameObject* host = nullptr) {
        return (host != nullptr ? *host : ScreenObject).AddComponent<SleepSwithcer>();
    }
    // Moves `Mover` between (0, -1000, 0) and the origin.
    MoveScreenSwitch& Move(float seconds = 1.0f) {
        // The points and the mover are made on the first call and reused, so later moves would
        // drive the same object.
        if (Mover == nullptr) {
            HidePoint = &Object("HidePoint").GetTransform();
            HidePoint->SetPosition({0.0f, -1000.0f, 0.0f});
            ShowPoint = &Object("ShowPoint").GetTransform();
            Mover = &Object("Mover").GetTransform();
        }
        auto& s = ScreenObject.AddComponent<MoveScreenSwitch>();
        s.SetPoints(HidePoint, ShowPoint);
        s.SetScreenTransform(Mover);
        s.SetTransitionTime(seconds);
        return s;
    }
    void Chains(ECSUIScreen::SwitcherChain show, ECSUIScreen::SwitcherChain hide) {
        Screen.SetShowSwitchersChain(std::move(show));
        Screen.SetHideSwitchersChain(std::move(hide));
        // Init comes after both chains are set, since a step can pass on only within a chain of an
        // initialised screen. The last two arguments are ID 3 and layer 1, in that order.
        Screen.Init(TheWorld, TheWorld.NewEntity(), 3, 1);
    }
    // The default of 0.1 s is what the tick counts in the tests build on: ten ticks make a move of
    // one second.
    void Tick(double seconds = 0.1) { Runtime.Tick(seconds); }
    void Ticks(int frames, double seconds = 0.1) {
        for (int i = 0; i < frames; ++i)
            Runtime.Tick(seconds);
    }
    // Needs an earlier call to Move, which creates the mover.
    float MoverY() const { return Mover->Position().y; }

    // Has to stay ahead of ScreenObject and Screen, whose initialisers create the object in this
    // runtime.
    Engine::Scene::Runtime Runtime;
    Engine::Ui::EventSystem Ui{Runtime};
    Engine::Ecs::World TheWorld;
    GameObject& ScreenObject;
    ECSUIScreen& Screen;
    Transform* HidePoint = nullptr;
    Transform* ShowPoint = nullptr;
    Transform* Mover = nullptr;
};

TEST(ScreenChains, WithoutChainsTheScreenObjectIsActivatedAndDeactivated) {
    ChainWorld w;
    w.Chains({}, {});
    // Switched off by hand so that the activation done by Show can be seen.
    w.ScreenObject.SetActive(false);
    w.Screen.Show();
    EXPECT_TRUE(w.ScreenObject.ActiveSelf());
    w.Screen.Hide();
    EXPECT_FALSE(w.ScreenObject.ActiveSelf());
}

TEST(ScreenChains, OnShowSeesTheScreenShownAndOnHideSeesItStillShown) {
    // Listeners of OnShow fill a visible screen; listeners of OnHide read it one last time.
    for (const bool withChains : {false, true}) {
        ChainWorld w;
        GameObject& target = withChains ? w.Object("Panel", false) : w.ScreenObject;
        if (withChains) {
            w.Chains({&w.Active(target)}, {&w.Active(target)});
        } else {
            // With both chains empty the screen object itself is switched, so it serves as the
            // target the listeners look at.
            w.Chains({}, {});
            target.SetActive(false);
        }
        std::vector<bool> seen;
        w.Screen.OnShow().AddListener([&] { seen.push_back(target.ActiveSelf()); });
        w.Screen.OnHide().AddListener([&] { seen.push_back(target.ActiveSelf()); });
        w.Screen.Show();
        w.Screen.Hide();
        // Both entries are true because OnShow fires after the target was switched on and OnHide
        // before it is switched off. The final state is checked separately below.
        EXPECT_EQ(seen, (std::vector<bool>{true, true})) << (withChains ? "with chains" : "without chains");
        EXPECT_FALSE(target.ActiveSelf());
    }
}

TEST(ScreenChains, WithoutAHideChainOnlyTheFirstShowStepHides) {
    ChainWorld w;
    GameObject& a = w.Object("A", false);
    GameObject& b = w.Object("B", false);
    w.Chains({&w.Active(a), &w.Active(b)}, {});
    w.Screen.Show();
    EXPECT_TRUE(a.ActiveSelf());
    EXPECT_TRUE(b.ActiveSelf());
    // With no hide chain, Hide falls back on the first show step and switches A off. The next step
    // would be slot 1 of the empty hide chain, so the run ends there. The screen object stays
    // active, unlike in the case where both chains are empty.
    w.Screen.Hide();
    EXPECT_FALSE(a.ActiveSelf());
    EXPECT_TRUE(b.ActiveSelf()) << "the first step's successor is looked up in the empty hide chain";
    EXPECT_TRUE(w.ScreenObject.ActiveSelf());
}

TEST(ScreenChains, ImmediateStepsCompleteInsideShowAndHide) {
    ChainWorld w;
    auto& canvas = w.ScreenObject.AddComponent<Engine::Ui::Canvas>();
    auto& raycaster = w.ScreenObject.AddComponent<Engine::Ui::GraphicRaycaster>();
    GameObject& child = w.Object("Child");
    auto& childCanvas = child.AddComponent<Engine::Ui::Canvas>();
    auto& childRaycaster = child.AddComponent<Engine::Ui::GraphicRaycaster>();
    GameObject& content = w.Object("Content", false);
    auto& canvasStep = w.ScreenObject.AddComponent<CanvasSwitcher>();
    canvasStep.SetCanvas(&canvas);
    canvasStep.SetRaycaster(&raycaster);
    auto& raycasterStep = w.ScreenObject.AddComponent<RaycasterSwitcher>();
    raycasterStep.SetRaycaster(&childRaycaster);
    ActiveSwitcher& activeStep = w.Active(content);
    // What the steps should switch on starts switched off. The child's canvas stays enabled, to
    // show that the raycaster step does not touch it.
    canvas.SetEnabled(false);
    raycaster.SetEnabled(false);
    childRaycaster.SetEnabled(false);
    // The same three step objects serve both chains, in opposite order, so a step must not keep a
    // fixed place or direction.
    w.Chains({&canvasStep, &raycasterStep, &activeStep}, {&activeStep, &raycasterStep, &canvasStep});

    w.Screen.Show();
    EXPECT_TRUE(canvas.Enabled());
    EXPECT_TRUE(raycaster.Enabled());
    EXPECT_TRUE(childRaycaster.Enabled());
    EXPECT_TRUE(childCanvas.Enabled()) << "a raycaster switcher leaves the canvas alone";
    EXPECT_TRUE(content.ActiveSelf());
    // No tick has run, so the whole chain was completed inside Show and nothing holds the Lock.
    EXPECT_EQ(w.Screen.Lock(), nullptr);

    w.Screen.Hide();
    EXPECT_FALSE(canvas.Enabled());
    EXPECT_FALSE(raycaster.Enabled());
    EXPECT_FALSE(childRaycaster.Enabled());
    EXPECT_FALSE(content.ActiveSelf());
    EXPECT_EQ(w.Screen.Lock(), nullptr);
}

TEST(ScreenChains, CanvasThenDefaultSleepThenActivateWaitsHalfASecondOfRealTime) {
    ChainWorld w;
    auto& canvas = w.ScreenObject.AddComponent<Engine::Ui::Canvas>();
    auto& raycaster = w.ScreenObject.AddComponent<Engine::Ui::GraphicRaycaster>();
    canvas.SetEnabled(false);
    raycaster.SetEnabled(false);
    auto& canvasStep = w.ScreenObject.AddComponent<CanvasSwitcher>();
    canvasStep.SetCanvas(&canvas);
    canvasStep.SetRaycaster(&raycaster);
    SleepSwithcer& sleep = w.Sleep();
    GameObject& content = w.Object("Content", false);
    w.Chains({&canvasStep, &sleep, &w.Active(content)}, {});
    w.Runtime.GetClock().SetTimeScale(0.0f); // real time: the pause does not matter

    w.Screen.Show();
    EXPECT_TRUE(canvas.Enabled());
    EXPECT_TRUE(raycaster.Enabled());
    EXPECT_FALSE(content.ActiveSelf());
    // The canvas step finished at once and passed on, so the chain now rests on the sleep.
    EXPECT_EQ(w.Screen.Lock(), &sleep);
    w.Ticks(4); // 0.4 s
    EXPECT_FALSE(content.ActiveSelf());
    // The fifth tick brings the waited time to the default 0.5 s, and the following step runs in
    // that same tick.
    w.Tick();
    EXPECT_TRUE(content.ActiveSelf());
    EXPECT_EQ(w.Screen.Lock(), nullptr);
}

TEST(ScreenChains, SleepCountsRealOrScaledTime) {
    struct Case {
        bool Unscaled;
        float TimeScale;
        int FramesOfATenth; // real time passed
        bool Done;
    };
    // The sleep lasts 0.3 s. At half speed five frames give 0.25 s of game time, too little, and
    // six give 0.3 s. With unscaled time three frames are enough at any time scale, and with
    // scaled time at 0 even thirty are not.
    const Case cases[] = {
        {true, 0.0f, 3, true},   {false, 0.0f, 30, false}, {false, 1.0f, 2, false}, {false, 1.0f, 3, true},
        {false, 0.5f, 5, false}, {false, 0.5f, 6, true},   {true, 0.5f, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Unscaled ? "unscaled" : "scaled") + " x" + std::to_string(c.TimeScale) +
                     " " + std::to_string(c.FramesOfATenth));
        ChainWorld w;
        SleepSwithcer& sleep = w.Sleep();
        sleep.SetSleepTime(0.3f, c.Unscaled);
        GameObject& content = w.Object("Content", false);
        w.Chains({&sleep, &w.Active(content)}, {});
        w.Runtime.GetClock().SetTimeScale(c.TimeScale);
        w.Screen.Show();
        w.Ticks(c.FramesOfATenth);
        EXPECT_EQ(content.ActiveSelf(), c.Done);
        EXPECT_EQ(sleep.IsSleeping(), !c.Done);
    }
}

TEST(ScreenChains, MoveFollowsScaledTimeAndLandsOnTheShowPoint) {
    ChainWorld w;
    MoveScreenSwitch& move = w.Move(1.0f);
    w.Chains({&move}, {&move});
    w.Screen.Show();
    EXPECT_FLOAT_EQ(w.MoverY(), -1000.0f) << "the first step places the screen at the hide point";
    EXPECT_EQ(w.Screen.Lock(), &move);
    w.Ticks(3);
    // After 0.3 of the way: -1000 + 0.3 * 1000 = -700.
    EXPECT_NEAR(w.MoverY(), -700.0f, 1e-3f);
    w.ShowPoint->SetPosition({0.0f, 100.0f, 0.0f}); // the end point is followed while it moves
    w.Tick();
    // The elapsed share is kept and only the end point changes: -1000 + 0.4 * 1100 = -560.
    EXPECT_NEAR(w.MoverY(), -1000.0f + 0.4f * 1100.0f, 1e-3f);
    // Ticks 5 to 10 complete the one second, and the mover lands exactly on the shifted show
    // point.
    w.Ticks(6);
    EXPECT_FLOAT_EQ(w.MoverY(), 100.0f);
    EXPECT_EQ(w.Screen.Lock(), nullptr);
    EXPECT_FALSE(move.IsMoving());

    w.Runtime.GetClock().SetTimeScale(0.0f);
    w.Screen.Hide();
    // Three seconds of real time pass, three times the length of the move, and still it neither
    // advances nor ends.
    w.Ticks(30);
    EXPECT_FLOAT_EQ(w.MoverY(), 100.0f) << "paused game time: the move does not advance";
    EXPECT_TRUE(move.IsMoving());
}

TEST(ScreenChains, ShowDuringAHideMoveStopsItAndStartsFromTheHidePoint) {
    ChainWorld w;
    MoveScreenSwitch& move = w.Move(1.0f);
    w.Chains({&move}, {&move});
    w.Screen.Show();
    // One tick more than the ten the move needs, so rounding in the summed time cannot leave it
    // unfinished.
    w.Ticks(11);
    ASSERT_FLOAT_EQ(w.MoverY(), 0.0f);

    w.Screen.Hide();
    w.Ticks(5);
    EXPECT_NEAR(w.MoverY(), -500.0f, 1e-3f);
    w.Screen.Show();
    EXPECT_FLOAT_EQ(w.MoverY(), -1000.0f)
        << "the show move starts from the hide point, not from where it stood";
    // Five ticks reach the middle again and five more the end: the restarted move takes its full
    // second however far the hide had come.
    w.Ticks(5);
    EXPECT_NEAR(w.MoverY(), -500.0f, 1e-3f);
    w.Ticks(5);
    EXPECT_FLOAT_EQ(w.MoverY(), 0.0f);
    EXPECT_EQ(w.Screen.Lock(), nullptr);
}

TEST(ScreenChains, AStoppedMoveLeavesTheScreenWhereItWas) {
    ChainWorld w;
    SleepSwithcer& sleep = w.Sleep();
    sleep.SetSleepTime(0.3f, false);
    MoveScreenSwitch& move = w.Move(1.0f);
    w.Chains({&sleep, &move}, {&move});
    // The hide move starts from the show point, so it works although the screen has not been shown
    // before.
    w.Screen.Hide(); // from the show point down
    w.Ticks(5);
    ASSERT_NEAR(w.MoverY(), -500.0f, 1e-3f);
    // The sleep takes the Lock from the running hide move, which stops it without moving the
    // mover.
    w.Screen.Show(); // the show chain begins with its sleep: the screen stays where the hide left it
    EXPECT_FALSE(move.IsMoving());
    EXPECT_EQ(w.Screen.Lock(), &sleep);
    w.Ticks(2);
    EXPECT_NEAR(w.MoverY(), -500.0f, 1e-3f);
    // The third tick ends the 0.3 s sleep, and the move that follows places the mover at its start
    // in the same tick.
    w.Tick();
    EXPECT_FLOAT_EQ(w.MoverY(), -1000.0f) << "then the show move begins at the hide point";
    EXPECT_EQ(w.Screen.Lock(), &move);
}

TEST(ScreenChains, HideDuringAShowSleepEndsTheShowChain) {
    ChainWorld w;
    SleepSwithcer& sleep = w.Sleep();
    GameObject& shown = w.Object("Shown", false);
    GameObject& hidden = w.Object("Hidden", true);
    w.Chains({&sleep, &w.Active(shown)}, {&w.Active(hidden)});
    w.Screen.Show();
    w.Tick();
    // Taken over after 0.1 s of a 0.5 s sleep. Hide does not wait for the rest of it.
    w.Screen.Hide();
    EXPECT_FALSE(sleep.IsSleeping());
    EXPECT_FALSE(hidden.ActiveSelf()) << "the hide chain runs from its first step at once";
    EXPECT_EQ(w.Screen.Lock(), nullptr);
    // One second is longer than the sleep would have lasted, so a chain that was still alive would
    // have switched the object on by now.
    w.Ticks(10);
    EXPECT_FALSE(shown.ActiveSelf()) << "the interrupted show chain never continues";
}

TEST(ScreenChains, TakingTheLockStopsTheHolder) {
    ChainWorld w;
    SleepSwithcer& first = w.Sleep();
    SleepSwithcer& second = w.Sleep();
    GameObject& after = w.Object("After", false);
    w.Chains({&first, &w.Active(after)}, {});
    // This step is in neither chain, so Chains did not introduce it to the screen and the test has
    // to do so.
    second.Init(w.Screen);
    w.Screen.Show();
    ASSERT_EQ(w.Screen.Lock(), &first);
    // Started as step 0 of the show chain, so when its wait ends it passes on to slot 1. That is
    // why the object is activated below although the first sleep was stopped.
    second.Show(0); // another step of the screen starts in the holder's place: the holder stops
    EXPECT_FALSE(first.IsSleeping());
    EXPECT_EQ(w.Screen.Lock(), &second);
    w.Ticks(6);
    EXPECT_TRUE(after.ActiveSelf());

    // A holder that was destroyed counts as none.
    w.Screen.Show();
    ASSERT_EQ(w.Screen.Lock(), &first);
    // Destroys the holder while it has the Lock, so the screen must not hand out or try to stop a
    // component that no longer exists.
    w.Runtime.DestroyImmediate(first);
    EXPECT_EQ(w.Screen.Lock(), nullptr);
    // There is no hide chain, and the first show step has just been destroyed. The point is that
    // the call returns.
    w.Screen.Hide();
}

TEST(ScreenChains, AMoveOfZeroSecondsCompletesInsideShow) {
    ChainWorld w;
    MoveScreenSwitch& move = w.Move(0.0f);
    GameObject& after = w.Object("After", false);
    w.Chains({&move, &w.Active(after)}, {&move});
    // No tick follows: a move without duration sets its end position and passes on inside the
    // call, in both directions.
    w.Screen.Show();
    EXPECT_FLOAT_EQ(w.MoverY(), 0.0f);
    EXPECT_TRUE(after.ActiveSelf());
    EXPECT_EQ(w.Screen.Lock(), nullptr);
    w.Screen.Hide();
    EXPECT_FLOAT_EQ(w.MoverY(), -1000.0f);
}

TEST(ScreenChains, ARoutineOnADeactivatedObjectEndsItsChain) {
    ChainWorld w;
    GameObject& host = w.Object("Host");
    SleepSwithcer& sleep = w.Sleep(&host);
    GameObject& after = w.Object("After", false);
    w.Chains({&sleep, &w.Active(after)}, {});
    w.Screen.Show();
    // Only the object that carries the sleep is switched off; the screen stays active. The wait is
    // lost with its host and the chain does not reach its second step.
    host.SetActive(false);
    w.Ticks(10);
    EXPECT_FALSE(after.ActiveSelf());
}

// An animator whose "Show" and "Hide" states scale the child "Panel" between 0.5 and 1.
struct AnimatedScreen {
    explicit AnimatedScreen(ChainWorld& w, Engine::Anim::AnimatorUpdateMode mode) {
        Panel = &w.Object("Panel");
        // Matches the first key of "Show" and the last key of "Hide", so an animator that has not
        // advanced leaves the scale at 0.5.
        Panel->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
        auto track = [](float from, float to, float seconds) {
            return Engine::Anim::AnimationTrack{
                .Path = "Panel",
                .Property = Engine::Anim::TrackProperty::LocalScale,
                .Keys = {{0.0f, {from, from, from}}, {seconds, {to, to, to}}}};
        };
        Engine::Anim::AnimatorController controller{
            .Layers = {
                {.DefaultState = "Idle",
                 .States = {{.Name = "Idle", .Duration = 0.0f},
                            {.Name = "Show", .Duration = 0.4f, .Tracks = {track(0.5f, 1.0f, 0.4f)}},
                            {.Name = "Hide", .Duration = 0.4f, .Tracks = {track(1.0f, 0.5f, 0.4f)}}}}}};
        Animator = &w.ScreenObject.AddComponent<Engine::Anim::Animator>(controller);
        Animator->UpdateMode = mode;
        // Starts disabled so that the tests can see the switch turn it on for the animation and
        // off afterwards.
        Animator->SetEnabled(false);
        Switch = &w.ScreenObject.AddComponent<AnimatorScreenSwitch>();
        Switch->SetAnim(Animator);
        // The wait equals the duration of the state, 0.4 s or four default ticks. The two have to
        // agree for the state to play to its end.
        Switch->SetShow("Show", 0.4f);
        // The last argument tells the switch to play an animation on hide; with false it passes
        // straight on.
        Switch->SetHide("Hide", 0.4f, true);
    }
    float Scale() const { return Panel->GetTransform().LocalScale().x; }

    GameObject* Panel = nullptr;
    Engine::Anim::Animator* Animator = nullptr;
    AnimatorScreenSwitch* Switch = nullptr;
};

TEST(ScreenChains, AnAnimatorSwitchPlaysTheStateToItsEndAndDisablesTheAnimator) {
    ChainWorld w;
    AnimatedScreen anim(w, Engine::Anim::AnimatorUpdateMode::Normal);
    GameObject& after = w.Object("After", false);
    w.Chains({anim.Switch, &w.Active(after)}, {anim.Switch});
    w.Screen.Show();
    EXPECT_TRUE(anim.Animator->Enabled());
    EXPECT_EQ(w.Screen.Lock(), anim.Switch);
    // The state is entered inside Show, before any tick.
    EXPECT_TRUE(anim.Animator->GetCurrentStateInfo(0).IsName("Show"));
    w.Ticks(2);
    EXPECT_GT(anim.Scale(), 0.5f);
    EXPECT_LT(anim.Scale(), 1.0f);
    w.Ticks(2); // the wait is over; the last pose is applied in the next frame
    EXPECT_FALSE(after.ActiveSelf());
    // Four ticks cover the 0.4 s and the fifth finishes the step: the last pose is in place before
    // the animator is disabled and the chain goes on.
    w.Tick();
    EXPECT_FLOAT_EQ(anim.Scale(), 1.0f);
    EXPECT_FALSE(anim.Animator->Enabled());
    EXPECT_TRUE(after.ActiveSelf());
    EXPECT_EQ(w.Screen.Lock(), nullptr);

    // The hide runs the same switch with its hide state.
    w.Screen.Hide();
    EXPECT_TRUE(anim.Animator->Enabled());
    EXPECT_TRUE(anim.Animator->GetCurrentStateInfo(0).IsName("Hide"));
    // Again four ticks for the state and one for its last pose.
    w.Ticks(5);
    EXPECT_FLOAT_EQ(anim.Scale(), 0.5f);
    EXPECT_FALSE(anim.Animator->Enabled());
}

TEST(ScreenChains, AStoppedAnimatorSwitchDisablesTheAnimatorInItsPose) {
    ChainWorld w;
    AnimatedScreen anim(w, Engine::Anim::AnimatorUpdateMode::Normal);
    GameObject& hidden = w.Object("Hidden");
    w.Chains({anim.Switch}, {&w.Active(hidden)});
    w.Screen.Show();
    w.Ticks(2);
    // Taken halfway through "Show" and compared after the interruption, since the stopped switch
    // should neither finish the animation nor reset it.
    const float pose = anim.Scale();
    // The hide chain does not contain the animator switch, so it is the loss of its turn that
    // stops it and disables the animator.
    w.Screen.Hide();
    EXPECT_FALSE(anim.Animator->Enabled());
    EXPECT_FALSE(anim.Switch->IsAnimating());
    w.Ticks(5);
    EXPECT_FLOAT_EQ(anim.Scale(), pose);
}

TEST(ScreenChains, WhileGameTimeIsPausedOnlyUnscaledAnimatorsComplete) {
    struct Case {
        Engine::Anim::AnimatorUpdateMode Mode;
        bool Completes;
    };
    const Case cases[] = {{Engine::Anim::AnimatorUpdateMode::UnscaledTime, true},
                          {Engine::Anim::AnimatorUpdateMode::Normal, false},
                          {Engine::Anim::AnimatorUpdateMode::AnimatePhysics, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Mode));
        ChainWorld w;
        AnimatedScreen anim(w, c.Mode);
        GameObject& after = w.Object("After", false);
        w.Chains({anim.Switch, &w.Active(after)}, {});
        w.Runtime.GetClock().SetTimeScale(0.0f);
        w.Screen.Show();
        // One second of real time, well beyond the five ticks a full run takes, so a step still
        // unfinished is really standing still.
        w.Ticks(10);
        EXPECT_EQ(after.ActiveSelf(), c.Completes);
        EXPECT_EQ(anim.Animator->Enabled(), !c.Completes);
        // A completed run ends at scale 1. In the other two modes game time stands still and the
        // panel keeps the 0.5 it started with.
        EXPECT_FLOAT_EQ(anim.Scale(), c.Completes ? 1.0f : 0.5f);
    }
}

TEST(ScreenChains, AnAnimatorSwitchWithoutHideAnimationPassesOnAndLeavesTheAnimator) {
    ChainWorld w;
    AnimatedScreen anim(w, Engine::Anim::AnimatorUpdateMode::Normal);
    anim.Switch->SetHide("Hide", 0.4f, false);
    GameObject& hidden = w.Object("Hidden");
    w.Chains({}, {anim.Switch, &w.Active(hidden)});
    anim.Animator->SetEnabled(true);
    // Puts the animator in the middle of another state, so the checks below would notice if the
    // switch restarted, advanced or disabled it.
    anim.Animator->Play("Show", 0, 0.5f);
    w.Screen.Hide();
    EXPECT_FALSE(hidden.ActiveSelf());
    EXPECT_EQ(w.Screen.Lock(), nullptr);
    EXPECT_TRUE(anim.Animator->Enabled());
    EXPECT_TRUE(anim.Animator->GetCurrentStateInfo(0).IsName("Show"));
    EXPECT_FLOAT_EQ(anim.Animator->GetCurrentStateInfo(0).NormalizedTime, 0.5f);
}

TEST(ScreenChains, MisconfiguredStepsAreLoggedAndNeverCrash) {
    // Created before the world, so it catches messages from the set-up as well as from the chains.
    Engine::Core::ScopedLogCapture log;
    ChainWorld w;
    auto& orphan = w.ScreenObject.AddComponent<SleepSwithcer>();
    orphan.Show(0); // in no chain of an initialised screen: it waits, then cannot pass on
    // Six ticks outlast the default sleep of 0.5 s. The error comes when the step tries to pass on
    // and finds no chain.
    w.Ticks(6);
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error,
                             "SleepSwithcer on \"Screen\" is in no chain of an initialised screen"));

    // These four steps are added without calling any setter, so none of them has a target.
    auto& noTarget = w.ScreenObject.AddComponent<ActiveSwitcher>();
    auto& noCanvas = w.ScreenObject.AddComponent<CanvasSwitcher>();
    auto& noPoints = w.ScreenObject.AddComponent<MoveScreenSwitch>();
    auto& noAnimator = w.ScreenObject.AddComponent<AnimatorScreenSwitch>();
    GameObject& after = w.Object("After", false);
    w.Chains({&noTarget, &noCanvas, &noPoints, &noAnimator, &w.Active(after)}, {});
    w.Screen.Show();
    w.Ticks(2);
    // The active object at the end of the chain shows that all four steps before it passed the
    // turn on instead of blocking.
    EXPECT_TRUE(after.ActiveSelf()) << "a step without its target only passes on";
    // Four steps account for five names, because the canvas switcher reports its canvas and its
    // raycaster separately.
    for (const char* field : {"_screen", "_canvas", "_raycaster", "_screenTransform", "_anim"})
        EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, std::string(field) + " is not set")) << field;
}

TEST(ScreenChains, ShowSelfRequestsTheScreenOnlyOnceInitialised) {
    ChainWorld w;
    // Before Init the screen has no world to put a request into, so the call leaves the pool
    // empty.
    w.Screen.ShowSelf();
    EXPECT_EQ(w.TheWorld.GetPool<ShowScreenTag>().Count(), 0);
    w.Chains({}, {});
    w.Screen.ShowSelf();
    auto& requests = w.TheWorld.GetFilter<Engine::Ecs::Inc<ShowScreenTag>>();
    // Fatal because the request is read by index below. It carries the layer 1 and ID 3 that
    // Chains passed to Init.
    ASSERT_EQ(requests.Count(), 1);
    EXPECT_EQ(requests.Get<ShowScreenTag>(0).Layer, 1);
    EXPECT_EQ(requests.Get<ShowScreenTag>(0).ID, 3);
}

} // namespace
