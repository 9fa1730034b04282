/*
 * Checks timed removal of entities and scene objects, a restartable animation wait, the fallback
 * search for an animator, and an effect spawned where a tap hits the world. Each test builds its
 * own runtime, so no state passes between tests. Time moves only by hand: through the injected
 * time service for the entity countdown, and through runtime ticks for scene components.
 * Components that read their fields on loading are added to an inactive object, filled, and then
 * activated.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/ecs/Ecs.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/AssetRef.h"
#include "engine/scene/Runtime.h"
#include "src/root_ecs/TimeService.h"
#include "src/utils/AnimTween.h"
#include "src/utils/DestroyInTime.h"
#include "src/utils/DestroyTag.h"
#include "src/utils/TapAnimTrigger.h"
#include "src/utils/TapFX.h"
#include "src/utils/TimedDestructorSystem.h"
#include "src/view_hub/SceneView.h"

namespace {

using Engine::Ecs::Entity;
using Engine::Scene::GameObject;
using Engine::Scene::Ref;
using namespace Modules::Utils;

struct TimedDestructorTest : ::testing::Test {
    Engine::Scene::Runtime runtime;
    Engine::Ecs::World world;
    Modules::RootEcs::TimeService time;
    Engine::Ecs::EcsSystems systems{world};

    TimedDestructorTest() {
        systems.Add<TimedDestructorSystem>();
        // The system is handed the address of the fixture's own time service, so a DeltaTime
        // written later is what the next run counts down by. This comes before Init, when the
        // systems are set up.
        systems.Inject(&time);
        systems.Init();
    }
    ~TimedDestructorTest() override { systems.Destroy(); }

    // Runs the system until the entity goes; the number of the run that destroyed it, or 0.
    int RunsUntilGone(Entity e, float deltaTime, int maxRuns = 10) {
        time.DeltaTime = deltaTime;
        for (int run = 1; run <= maxRuns; ++run) {
            systems.Run();
            if (!e.IsAlive()) return run;
        }
        // Runs are numbered from 1, so 0 can't be mistaken for a run that destroyed the entity.
        return 0;
    }
};

TEST_F(TimedDestructorTest, DestroysOnceTheTimeReachesZeroOrLess) {
    struct Case {
        float DestroyTime;
        float DeltaTime;
        int Run;
    };
    // Tracing 0.6 at 0.25 a run: 0.35, then 0.10, then -0.15, so it goes in the third run although
    // it never lands on 0.
    const Case cases[] = {
        {0.5f, 0.25f, 2},                    // reaches exactly 0: that counts
        {0.6f, 0.25f, 3},  {0.0f, 0.25f, 1}, // already run out when tagged: the next run
        {-1.0f, 0.25f, 1}, {0.1f, 0.0f, 0},  // no time passes: it waits
    };
    for (const Case& c : cases) {
        const Entity e = world.NewEntity();
        e.Get<DestroyTag>().DestroyTime = c.DestroyTime;
        EXPECT_EQ(RunsUntilGone(e, c.DeltaTime), c.Run) << c.DestroyTime << " at " << c.DeltaTime;
        // The case where no time passes leaves its entity alive, so it is removed here rather than
        // left in the shared world.
        if (e.IsAlive()) e.Destroy();
    }
}

TEST_F(TimedDestructorTest, EachTagCountsDownOnItsOwnAndTakesTheSceneObjectAlong) {
    GameObject& piece = runtime.CreateObject("Piece");
    const Entity shown = world.NewEntity();
    auto& view = shown.Get<Modules::ViewHub::SceneView>();
    view.SceneObject = &piece;
    view.Transform = &piece.GetTransform();
    shown.Get<DestroyTag>().DestroyTime = 0.25f;
    const Entity later = world.NewEntity();
    later.Get<DestroyTag>().DestroyTime = 0.5f;

    // One run takes 0.25 from both tags: the first reaches 0 and goes, while the second falls from
    // 0.5 to 0.25 and stays.
    time.DeltaTime = 0.25f;
    systems.Run();
    EXPECT_FALSE(shown.IsAlive());
    EXPECT_TRUE(later.IsAlive());
    EXPECT_FLOAT_EQ(later.Get<DestroyTag>().DestroyTime, 0.25f);
    // The reference is taken after the run but before the tick, because the object still exists
    // until the frame ends. The tick passes zero time, so what removes the object is the end of
    // the frame and not further counting.
    const Ref<GameObject> object = &piece;
    runtime.Tick(0.0);
    EXPECT_FALSE(object) << "the scene object goes at the end of the frame";
}

TEST(DestroyInTimeTest, TheDefaultLifeTimeIsOneSecondOfGameTime) {
    Engine::Scene::Runtime runtime;
    GameObject& flash = runtime.CreateObject("Flash");
    EXPECT_FLOAT_EQ(flash.AddComponent<DestroyInTime>().LifeTime, 1.0f);
    const Ref<GameObject> object = &flash;
    // Quarters add up exactly in binary, so the fourth tick gives exactly 1 s with no rounding to
    // allow for.
    for (int frame = 0; frame < 3; ++frame)
        runtime.Tick(0.25);
    EXPECT_TRUE(object) << "0.75 s";
    runtime.Tick(0.25);
    EXPECT_FALSE(object) << "1 s";
}

TEST(DestroyInTimeTest, CountsScaledTime) {
    Engine::Scene::Runtime runtime;
    // At half speed a 0.25 s tick counts as 0.125 s, so 0.5 s takes four ticks. Counting unscaled
    // time would remove the object on the second tick and fail the check after the third.
    runtime.GetClock().SetTimeScale(0.5);
    GameObject& flash = runtime.CreateObject("Flash");
    flash.SetActive(false); // filled before it loads, as a document does
    flash.AddComponent<DestroyInTime>().LifeTime = 0.5f;
    flash.SetActive(true);
    const Ref<GameObject> object = &flash;
    for (int frame = 0; frame < 3; ++frame)
        runtime.Tick(0.25);
    EXPECT_TRUE(object) << "0.375 s of game time";
    runtime.Tick(0.25);
    EXPECT_FALSE(object);
}

TEST(AnimTweenTest, ASecondDoRestartsTheFullWait) {
    Engine::Scene::Runtime runtime;
    GameObject& object = runtime.CreateObject("Door");
    auto& animator = object.AddComponent<Engine::Anim::Animator>();
    // Starts switched off, so finding it enabled later proves that Do switched it on.
    animator.SetEnabled(false);
    auto& tween = object.AddComponent<AnimTween>();
    tween._animator = &animator;
    tween._animKey = "Open";
    tween._endTime = 1.0f;

    Engine::Core::ScopedLogCapture log; // the animator has no "Open" state here: a warning per Play
    tween.Do();
    EXPECT_TRUE(animator.Enabled());
    runtime.Tick(0.05);
    runtime.Tick(0.05);
    // The first wait would end at 1.0 s and this one ends at 1.1 s. The checks at 1.05 s and 1.15
    // s fall on either side of the new end, half a tick or more away from rounding trouble.
    tween.Do(); // at 0.1 s
    for (int frame = 0; frame < 19; ++frame)
        runtime.Tick(0.05); // 1.05 s
    EXPECT_TRUE(animator.Enabled()) << "the first call's wait no longer switches it off";
    EXPECT_TRUE(tween.IsPlaying());
    runtime.Tick(0.05);
    runtime.Tick(0.05); // 1.15 s
    EXPECT_FALSE(animator.Enabled());
    EXPECT_FALSE(tween.IsPlaying());
}

TEST(TapAnimTriggerTest, WithoutAnAnimatorItTakesTheOneBelowAndWarns) {
    Engine::Scene::Runtime runtime;
    GameObject& root = runtime.CreateObject("Button");
    root.SetActive(false);
    GameObject& child = runtime.CreateObject("Model", &root.GetTransform());
    auto& animator = child.AddComponent<Engine::Anim::Animator>();
    auto& trigger = root.AddComponent<TapAnimTrigger>();
    // Capture starts before the activation below, since that is when the trigger looks for its
    // animator and logs.
    Engine::Core::ScopedLogCapture log;
    root.SetActive(true);
    EXPECT_EQ(trigger._animator.Get(), &animator);
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Warning, "Animator not set"));
    // The warning names the object that holds the trigger, not the child where the animator was
    // found.
    EXPECT_EQ(log.Lines()[0].Context, "Button");

    GameObject& other = runtime.CreateObject("Set");
    auto& own = other.AddComponent<Engine::Anim::Animator>();
    other.SetActive(false);
    auto& assigned = other.AddComponent<TapAnimTrigger>();
    // Assigned while the object is inactive, so the trigger already has its animator when it loads
    // and has no reason to warn.
    assigned._animator = &own;
    log.Clear();
    other.SetActive(true);
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Warning), 0u);
}

} // namespace

namespace {

// A camera high above looking straight down; the pointer reads the screen's corner (no event system).
struct TapFXTest : ::testing::Test {
    // Declared first because the physics world and the template are both built from it, and
    // members are initialised in declaration order.
    Engine::Scene::Runtime runtime;
    Engine::Physics::PhysicsWorld physics{runtime};
    GameObject& effect = runtime.CreateTemplate("Splash");
    TapFX* tap = nullptr;

    TapFXTest() {
        GameObject& camera = runtime.CreateObject("Camera");
        camera.SetTag(Engine::Camera::Camera::MainCameraTag);
        camera.GetTransform().SetPositionAndRotation({0.0f, 10.0f, 0.0f},
                                                     Engine::Core::Quaternion::Euler(90.0f, 0.0f, 0.0f));
        camera.AddComponent<Engine::Camera::Camera>();
        // The asset entry is filled by hand, so the effect resolves to the template without
        // loading anything.
        auto entry = std::make_shared<Engine::Scene::Detail::AssetEntry>();
        entry->Kind = Engine::Scene::Detail::AssetKind::Prefab;
        entry->Template = &effect;
        tap = &runtime.CreateObject("Water").AddComponent<TapFX>();
        tap->Effect.SetEntry(entry);
    }
    // Counts only root objects of loaded scenes, so a splash parented to something else would be
    // missed. The template itself is not counted: the total is 0 before a tap hits.
    int Splashes() const {
        int count = 0;
        for (Engine::Scene::Scene scene : runtime.LoadedScenes())
            for (GameObject* root : scene.RootGameObjects())
                count += root->Name() == "Splash" ? 1 : 0;
        return count;
    }
};

TEST_F(TapFXTest, ATapOnTheWorldSpawnsTheEffectAtTheHitPointAndAMissSpawnsNothing) {
    tap->OnPointerDown({});
    EXPECT_EQ(Splashes(), 0) << "nothing under the pointer";

    GameObject& floor = runtime.CreateObject("Floor");
    auto& box = floor.AddComponent<Engine::Physics::BoxCollider>();
    // The box is 1 high and centred on the origin, which puts its top at y = 0.5. It is very wide
    // because the ray through the screen's corner leaves the camera at a slant and lands away from
    // the centre.
    box.Size = {1000.0f, 1.0f, 1000.0f};
    // No tick runs in this test, so the new collider is brought into the physics world by hand
    // before the tap casts its ray.
    physics.SyncTransforms();
    tap->OnPointerDown({});
    ASSERT_EQ(Splashes(), 1);
    const GameObject* splash = runtime.Find("Splash");
    ASSERT_NE(splash, nullptr);
    EXPECT_NEAR(splash->GetTransform().Position().y, 0.5f, 1e-3f) << "on the floor's top";
    EXPECT_EQ(splash->GetTransform().Parent(), nullptr);
}

} // namespace
