// The restart and next-level handlers in one group, restart first, as the game places them: what a
// restart leaves in the world, and what a next-level entry asks for until the level has spawned.

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "engine/ecs/Ecs.h"
#include "engine/prefs/PlatformPrefs.h"
#include "src/currency/WalletsFacade.h"
#include "src/event_group/StateFactory.h"
#include "src/game/event_handlers/OnNextLevelEnter.h"
#include "src/game/event_handlers/OnRestartRoundEnter.h"
#include "src/level_spawner/LevelSpawnerComponents.h"
#include "src/player_level/ProgressionInfo.h"
#include "src/ui_core/ShowScreenTag.h"
#include "src/ui_core/UIUpdate.h"

namespace {

using namespace Modules::EventGroup;
using Engine::Ecs::EcsSystems;
using Engine::Ecs::Entity;
using Modules::LevelSpawner::LevelSpawnedSignal;
using Modules::LevelSpawner::SpawnLevelSignal;
using Modules::UICore::ShowScreenTag;

// Stands for the spawner and the screen switching system after the handlers: notes each request
// of the frame and takes it away, as they do.
struct Requests {
    std::vector<std::pair<int, int>> Screens; // (layer, id)
    std::vector<int> Spawns;                  // level numbers
    // Just counted: TakeRequests does not destroy these itself, and the EndFrame group clears
    // them.
    int Updates = 0;
};

class TakeRequests final : public Engine::Ecs::IEcsRunSystem {
public:
    explicit TakeRequests(Requests& out) : _out(&out) {}
    void Declare(Engine::Ecs::EcsInjector& in) override { in.World(_world); }
    // Starts by resetting the record, so it describes the latest run alone and an empty list means
    // that nothing was asked in that run. Entities are collected first and destroyed after both
    // loops, so that the filters do not change while they are being iterated.
    void Run() override {
        *_out = {};
        std::vector<Entity> taken;
        auto& screens = _world->GetFilter<Engine::Ecs::Inc<ShowScreenTag>>();
        for (int i : screens) {
            _out->Screens.emplace_back(screens.Get<ShowScreenTag>(i).Layer, screens.Get<ShowScreenTag>(i).ID);
            taken.push_back(screens.GetEntity(i));
        }
        auto& spawns = _world->GetFilter<Engine::Ecs::Inc<SpawnLevelSignal>>();
        for (int i : spawns) {
            _out->Spawns.push_back(spawns.Get<SpawnLevelSignal>(i).LevelID);
            taken.push_back(spawns.GetEntity(i));
        }
        // Counted before the destruction below, so an update sitting on a taken entity is
        // included.
        _out->Updates = _world->GetFilter<Engine::Ecs::Inc<Modules::UICore::UIUpdate>>().Count();
        for (Entity e : taken)
            e.Destroy();
    }

private:
    Requests* _out;
    Engine::Ecs::World* _world = nullptr;
};

struct HandlersLoop {
    HandlersLoop() {
        // A non-zero reward lets the tests tell a reset, 0, from an untouched wallet, 75.
        Wallets.RoundReward().SetAmount(75);
        // The order matters: the restart handler's next-level entry must be made before the
        // next-level handler runs, and TakeRequests must follow both to see their requests in the
        // same frame. The EndFrame group goes last, since it removes the StateEnter marks that the
        // handlers react to.
        Systems.Add<Modules::Quorvel::EventHandlers::OnRestartRoundEnter>();
        Systems.Add<Modules::Quorvel::EventHandlers::OnNextLevelEnter>();
        Systems.Add<TakeRequests>(Seen);
        auto endFrame = std::make_unique<EcsSystems>(World, "EndFrame");
        endFrame->OneFrame<StateEnter>().OneFrame<Modules::UICore::UIUpdate>().OneFrame<LevelSpawnedSignal>();
        Systems.Add(std::move(endFrame));
        Systems.Inject(&Wallets);
        Systems.Init();
    }
    // Destroys the systems while Seen still exists; TakeRequests points to it, and as the last
    // member it is the first to be destroyed.
    ~HandlersLoop() { Systems.Destroy(); }

    // Declared before Wallets, which is constructed from it, just as World comes before Systems.
    Engine::Prefs::PlatformPrefs Prefs{std::filesystem::path()};
    Modules::Currency::WalletsFacade Wallets{Prefs, 3};
    Engine::Ecs::World World;
    EcsSystems Systems{World};
    Requests Seen;
};

TEST(LevelChangeHandlers, ARestartBecomesOneNextLevelEntryInTheSameFrameAndLeaves) {
    // CurrentLevel is static and carries over between tests, so a test that checks a spawned level
    // number sets it first.
    Modules::PlayerLevel::ProgressionInfo::CurrentLevel = 2;
    HandlersLoop loop;
    StateFactory::CreateState<GamePlayState>(loop.World);
    loop.Systems.Run(); // the game-play entry is old now
    StateFactory::CreateState<RestartRoundState>(loop.World);
    StateFactory::CreateState<RestartRoundState>(loop.World);
    loop.Systems.Run();

    EXPECT_EQ(loop.World.GetPool<RestartRoundState>().Count(), 0) << "restart entities are destroyed whole";
    EXPECT_EQ(loop.World.GetPool<NextLevelState>().Count(), 1) << "one next-level entry for two restarts";
    EXPECT_EQ(loop.World.GetPool<GamePlayState>().Count(), 1);
    // The two left are the game-play state and the new next-level state; both restart entities are
    // gone.
    EXPECT_EQ(loop.World.GetPool<GameState>().Count(), 2);
    EXPECT_EQ(loop.World.GetPool<StateEnter>().Count(), 0);
    EXPECT_EQ(loop.Seen.Spawns, std::vector<int>{2}) << "seen in the same frame; the same level again";
}

TEST(LevelChangeHandlers, ANextLevelEntryHidesLayerZeroUntilTheLevelHasSpawned) {
    Modules::PlayerLevel::ProgressionInfo::CurrentLevel = 1;
    HandlersLoop loop;
    // Two entries in one frame check that the requests are made once per frame, not once per
    // entry: one spawn, one hide and one update.
    StateFactory::CreateState<NextLevelState>(loop.World);
    StateFactory::CreateState<NextLevelState>(loop.World);
    loop.Systems.Run();
    EXPECT_EQ(loop.Wallets.RoundReward().Amount(), 0);
    EXPECT_EQ(loop.Seen.Spawns, std::vector<int>{1}) << "once, for the saved level, not advanced";
    EXPECT_EQ(loop.Seen.Screens, (std::vector<std::pair<int, int>>{{0, ShowScreenTag::HideLayerID}}));
    EXPECT_EQ(loop.Seen.Updates, 1);

    // The next-level states are still in the world, but their StateEnter marks went at the end of
    // the first run, so nothing is requested again.
    for (int i = 0; i < 3; ++i) { // the level is loading
        loop.Systems.Run();
        EXPECT_TRUE(loop.Seen.Screens.empty());
        EXPECT_TRUE(loop.Seen.Spawns.empty());
    }
    // Each announcement brings the gameplay screen back while any next-level state exists.
    for (int i = 0; i < 2; ++i) {
        // A new signal is needed in each pass because the EndFrame group removes it after the run.
        loop.World.NewEntity().Get<LevelSpawnedSignal>();
        loop.Systems.Run();
        EXPECT_EQ(loop.Seen.Screens, (std::vector<std::pair<int, int>>{{0, 0}}));
    }
}

TEST(LevelChangeHandlers, AnAnnouncementWithoutANextLevelStateAsksForNothing) {
    HandlersLoop loop;
    loop.World.NewEntity().Get<LevelSpawnedSignal>();
    loop.Systems.Run();
    EXPECT_TRUE(loop.Seen.Screens.empty());
    // The reward keeps its initial 75, so an announcement by itself does not reset the wallet
    // either.
    EXPECT_EQ(loop.Wallets.RoundReward().Amount(), 75);
}

} // namespace
