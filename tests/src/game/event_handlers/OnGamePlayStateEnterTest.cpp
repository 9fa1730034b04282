// The game-play entry handler in real system groups: entries are seen only by systems that run
// after them in the same frame, and the entry made at initialisation brings up the gameplay screen.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ecs/Ecs.h"
#include "src/event_group/StateFactory.h"
#include "src/game/event_handlers/OnGamePlayStateEnter.h"
#include "src/ui_core/ShowScreenTag.h"
#include "tests/src/ui_core/unit/ScreensTestSupport.h"

namespace {

using namespace Modules::EventGroup;
using Engine::Ecs::EcsSystems;
using Engine::Ecs::World;
using Modules::Quorvel::EventHandlers::OnGamePlayStateEnter;
using Modules::UICore::ShowScreenTag;

// Runs a function in the group's init hook (as the game's initialisation system does).
class InitSystem final : public Engine::Ecs::IEcsInitSystem {
public:
    explicit InitSystem(std::function<void(World&)> init) : _init(std::move(init)) {}
    void Declare(Engine::Ecs::EcsInjector& in) override { in.World(_world); }
    void Init() override { _init(*_world); }

private:
    std::function<void(World&)> _init;
    World* _world = nullptr;
};

// The game's shape in miniature: [before, handler, after] then an end-of-frame group that clears
// StateEnter.
class GameLoop {
public:
    GameLoop() {
        auto endFrame = std::make_unique<EcsSystems>(World, "EndFrame");
        endFrame->OneFrame<StateEnter>();
        Systems.Add<ScreensTest::LambdaSystem>([this](Engine::Ecs::World& w) {
            if (Before) Before(w);
        });
        Systems.Add<OnGamePlayStateEnter>();
        Systems.Add<ScreensTest::LambdaSystem>([this](Engine::Ecs::World& w) {
            if (After) After(w);
        });
        Systems.Add(std::move(endFrame));
        Systems.Init();
    }
    ~GameLoop() { Systems.Destroy(); }
    int Requests() { return World.GetPool<ShowScreenTag>().Count(); }

    Engine::Ecs::World World;
    EcsSystems Systems{World};
    std::function<void(Engine::Ecs::World&)> Before;
    std::function<void(Engine::Ecs::World&)> After;
};

TEST(OnGamePlayStateEnter, ManyEntriesInOneRunMakeOneRequestForScreenZeroOfLayerZero) {
    GameLoop loop;
    StateFactory::CreateState<GamePlayState>(loop.World);
    StateFactory::CreateState<GamePlayState>(loop.World);
    StateFactory::CreateState<NextLevelState>(loop.World);
    loop.Systems.Run();
    auto& requests = loop.World.GetFilter<Engine::Ecs::Inc<ShowScreenTag>>();
    ASSERT_EQ(requests.Count(), 1);
    EXPECT_EQ(requests.Get<ShowScreenTag>(0).Layer, 0);
    EXPECT_EQ(requests.Get<ShowScreenTag>(0).ID, 0);

    loop.Systems.Run(); // the entries are no longer new: nothing more
    EXPECT_EQ(loop.Requests(), 1);
    EXPECT_EQ(loop.World.GetPool<GamePlayState>().Count(), 2) << "state entities stay";
}

TEST(OnGamePlayStateEnter, OnlyEntriesMadeEarlierInTheFrameAreSeen) {
    struct Case {
        const char* Where;
        int RequestsAfterTwoFrames;
    };
    for (const Case& c : {Case{"before", 1}, Case{"after", 0}, Case{"other kind", 0}}) {
        SCOPED_TRACE(c.Where);
        GameLoop loop;
        bool entered = false;
        auto enter = [&](World& world) {
            if (entered) return;
            entered = true;
            if (std::string(c.Where) == "other kind")
                StateFactory::CreateState<RoundCompletedState>(world);
            else
                StateFactory::CreateState<GamePlayState>(world);
        };
        (std::string(c.Where) == "before" || std::string(c.Where) == "other kind" ? loop.Before
                                                                                  : loop.After) = enter;
        std::vector<int> enteringAtStart;
        auto previous = loop.Before;
        loop.Before = [&, previous](World& world) {
            enteringAtStart.push_back(world.GetPool<StateEnter>().Count());
            if (previous) previous(world);
        };
        loop.Systems.Run();
        loop.Systems.Run();
        EXPECT_EQ(loop.Requests(), c.RequestsAfterTwoFrames);
        EXPECT_EQ(enteringAtStart, (std::vector<int>{0, 0}))
            << "StateEnter is gone at the start of every frame";
    }
}

// With the UI core's group: the entry made at initialisation shows the gameplay screen in the
// first frame when the game group runs first, in the second when the UI core runs first.
TEST(OnGamePlayStateEnter, TheInitialEntryBringsUpTheGameplayScreen) {
    for (bool gameFirst : {true, false}) {
        SCOPED_TRACE(gameFirst ? "game group first" : "UI core first");
        ScreensTest::ScreensWorld w;
        ScreensTest::ProbeProvider& game = gameFirst ? *w.Before : *w.After;
        game.Configure = [](EcsSystems& group, EcsSystems& endFrame) {
            group.Add<InitSystem>([](World& world) { StateFactory::CreateState<GamePlayState>(world); });
            group.Add<OnGamePlayStateEnter>();
            endFrame.OneFrame<StateEnter>();
        };
        w.Start();
        w.Tick();
        EXPECT_EQ(w.Screens(), gameFirst ? "0:0+" : "");
        w.Tick();
        EXPECT_EQ(w.Screens(), "0:0+");
        EXPECT_EQ(w.ScreensRoot->ChildCount(), 1u);
    }
}

} // namespace
