#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ecs/EcsSystems.h"
#include "engine/ecs/World.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "src/user_input/PointerTags.h"
#include "src/user_input/TapTrackerSystem.h"
#include "src/user_input/UPointerListener.h"
#include "src/user_input/UserInputSystems.h"

using namespace Modules::UserInput;
using Engine::Ecs::EcsFilter;
using Engine::Ecs::EcsInjector;
using Engine::Ecs::EcsSystems;
using Engine::Ecs::Inc;
using Engine::Ecs::World;
using Engine::Ui::PointerState;

namespace {

constexpr double Dt = 1.0 / 60.0;

// One frame of pointer input, as the platform reports it.
PointerState Press(float x = 100, float y = 100) {
    return {true, true, false, {x, y}};
}
PointerState Hold(float x = 100, float y = 100) {
    return {false, true, false, {x, y}};
}
PointerState Release(float x = 100, float y = 100) {
    return {false, false, true, {x, y}};
}
PointerState Idle() {
    return {false, false, false, {100, 100}};
}

struct Keeper {
    int Value = 0;
};

// Counts the signals it sees each run, to check who sees what and when.
class SignalProbe final : public Engine::Ecs::IEcsRunSystem {
public:
    explicit SignalProbe(std::vector<std::string>& seen) : _seen(&seen) {}
    void Declare(EcsInjector& in) override {
        in.Filter(_down);
        in.Filter(_hold);
        in.Filter(_up);
    }
    void Run() override {
        _seen->push_back(std::to_string(_down->Count()) + std::to_string(_hold->Count()) +
                         std::to_string(_up->Count()));
    }

private:
    std::vector<std::string>* _seen;
    EcsFilter<Inc<OnScreenTapDown>>* _down = nullptr;
    EcsFilter<Inc<OnScreenHold>>* _hold = nullptr;
    EcsFilter<Inc<OnScreenTapUp>>* _up = nullptr;
};

// A runtime whose UI reads the pointer from `pointer`, and a world with the tracker's group.
struct TrackerFixture : ::testing::Test {
    Engine::Scene::Runtime runtime;
    Engine::Ui::EventSystem ui{runtime};
    PointerState pointer;
    World world;
    EcsSystems systems{world};
    std::vector<std::string> before; // a probe that runs before the tracker
    std::vector<std::string> after;  // and one after it

    void SetUp() override {
        ui.SetScreenSize({1280, 720});
        ui.SetPointerSource([this] { return pointer; });
        systems.Add<SignalProbe>(before);
        systems.Add<TapTrackerSystem>(PrimaryPointer(runtime));
        systems.Add<SignalProbe>(after);
        systems.Init();
    }
    void TearDown() override { systems.Destroy(); }

    // The UI reads the pointer in the frame, then the systems run, as in the game.
    void Frame(PointerState state) {
        pointer = state;
        runtime.Tick(Dt);
        systems.Run();
    }
    int Downs() { return world.GetFilter<Inc<OnScreenTapDown>>().Count(); }
    int Holds() { return world.GetFilter<Inc<OnScreenHold>>().Count(); }
    int Ups() { return world.GetFilter<Inc<OnScreenTapUp>>().Count(); }
};

TEST_F(TrackerFixture, GestureGivesDownHoldUpEachOnceAndSignalEntitiesCarryNothingElse) {
    struct Step {
        PointerState Input;
        const char* Expected; // down, hold, up counts after the tracker ran
    };
    const std::vector<Step> steps = {
        {Idle(), "000"},
        {Press(), "110"},
        {Hold(), "010"},
        {Hold(), "010"},
        {Hold(), "010"},
        {Release(), "001"},
        {Idle(), "000"},
        {Idle(), "000"},
        // Release and press in consecutive frames: up, then down.
        {Press(), "110"},
        {Release(), "001"},
        {Press(), "110"},
        {Release(), "001"},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        Frame(steps[i].Input);
        EXPECT_EQ(after.back(), steps[i].Expected) << "frame " << i;
        // Each signal sits on an entity of its own, so the world holds exactly the signals.
        EXPECT_EQ(world.AliveCount(), Downs() + Holds() + Ups()) << "frame " << i;
    }
}

TEST_F(TrackerFixture, SteadyHoldKeepsTheSameHoldEntity) {
    Frame(Press());
    const auto hold = world.GetFilter<Inc<OnScreenHold>>().GetEntity(0);
    for (int i = 0; i < 30; ++i)
        Frame(Hold(100.0f + static_cast<float>(i), 100));
    EXPECT_EQ(Holds(), 1);
    EXPECT_EQ(Downs(), 0);
    EXPECT_EQ(world.GetFilter<Inc<OnScreenHold>>().GetEntity(0), hold);
}

TEST_F(TrackerFixture, PressRightAfterAPressGivesNoDownSignal) {
    // A tap inside one frame, then another press in the next frame: the second press finds the
    // first signal still there, removes it and makes none.
    Frame({true, false, true, {10, 10}});
    EXPECT_EQ(Downs(), 1);
    EXPECT_EQ(Ups(), 1);
    EXPECT_EQ(Holds(), 0);
    Frame(Press());
    EXPECT_EQ(Downs(), 0);
    EXPECT_EQ(Holds(), 1);
    EXPECT_EQ(Ups(), 0);
}

TEST_F(TrackerFixture, EverySignalIsSeenOnceBySystemsBeforeAndAfterTheTracker) {
    for (const PointerState& input : {Idle(), Press(), Hold(), Release(), Idle(), Idle()})
        Frame(input);
    // The probe after the tracker sees each signal in the frame it appears, the one before it in
    // the next frame; both see the down and the up exactly once.
    EXPECT_EQ(after, (std::vector<std::string>{"000", "110", "010", "001", "000", "000"}));
    EXPECT_EQ(before, (std::vector<std::string>{"000", "000", "110", "010", "001", "000"}));
}

TEST(UserInputSystemsTest, GroupNamedAfterItsObjectWithTheTrackerAndThreeOneFrameSignals) {
    Engine::Scene::Runtime runtime;
    auto& provider = runtime.CreateObject("Input").AddComponent<UserInputSystems>();
    World world;
    EcsSystems main(world);
    auto endFrame = std::make_unique<EcsSystems>(world, "EndFrame");
    EcsSystems& end = *endFrame;
    auto group = provider.GetSystems(world, end, main);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Name(), "Input");
    ASSERT_EQ(group->Members().size(), 1u);
    EXPECT_NE(dynamic_cast<TapTrackerSystem*>(group->Members()[0].get()), nullptr);
    ASSERT_EQ(end.Members().size(), 3u);
    EXPECT_EQ(end.Members()[0]->SystemName(), "OneFrame<Modules::UserInput::PointerDown>");
    EXPECT_EQ(end.Members()[1]->SystemName(), "OneFrame<Modules::UserInput::PointerClick>");
    EXPECT_EQ(end.Members()[2]->SystemName(), "OneFrame<Modules::UserInput::PointerUp>");

    main.Add(std::move(group));
    main.Add(std::move(endFrame));
    main.Init();
    const auto target = world.NewEntity();
    target.Get<PointerDown>();
    target.Get<PointerClick>();
    target.Get<PointerUp>();
    main.Run();
    EXPECT_FALSE(target.IsAlive()); // its only components were the three signals
    main.Destroy();
}

TEST(UPointerListenerTest, PressOnTheObjectMarksItsEntityForTheRestOfTheFrame) {
    Engine::Scene::Runtime runtime;
    Engine::Ui::EventSystem ui(runtime);
    ui.SetScreenSize({1280, 720});
    World world;
    auto& object = runtime.CreateObject("Crate");
    auto& listener = object.AddComponent<UPointerListener>();
    const auto entity = world.NewEntity();
    entity.Get<Keeper>().Value = 7; // keeps the entity alive when PointerDown goes
    listener.EntityInit(entity, world, true);
    EXPECT_EQ(listener.ListenedEntity(), entity);

    // The scene raycast finds the object under the press, as a ray from the camera would.
    ui.SetSceneRaycast([&](Engine::Core::Vector2) { return &object; });
    EcsSystems systems(world);
    systems.OneFrame<PointerDown>();
    systems.Init();

    ui.ScriptPointer(Press());
    runtime.Tick(Dt);
    EXPECT_TRUE(entity.Has<PointerDown>());
    systems.Run(); // the end of the frame
    EXPECT_FALSE(entity.Has<PointerDown>());

    ui.ScriptPointer(Hold());
    runtime.Tick(Dt);
    EXPECT_FALSE(entity.Has<PointerDown>()); // a hold is no new press
    systems.Destroy();
}

TEST(UPointerListenerTest, PressAfterTheEntityEndedIsDropped) {
    Engine::Scene::Runtime runtime;
    World world;
    auto& listener = runtime.CreateObject("Crate").AddComponent<UPointerListener>();
    const auto entity = world.NewEntity();
    listener.EntityInit(entity, world, true);
    entity.Destroy();
    listener.OnPointerDown({});
    EXPECT_EQ(world.AliveCount(), 0);

    UPointerListener unspawned;
    unspawned.OnPointerDown({}); // never spawned: nobody to mark
    EXPECT_TRUE(unspawned.ListenedEntity().IsNull());
}

} // namespace
