// When a level counts as complete, and what completing it does: once per level, the round-completed
// state, the reward in the round-reward wallet and the Level complete screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ecs/Ecs.h"
#include "engine/prefs/PlatformPrefs.h"
#include "src/currency/WalletsFacade.h"
#include "src/event_group/StateTags.h"
#include "src/game/general/Components.h"
#include "src/game/levels/LevelCompletionSystem.h"
#include "src/level_spawner/LevelSpawnerComponents.h"
#include "src/root_ecs/TimeService.h"
#include "src/ui_core/ShowScreenTag.h"

namespace {

using Modules::Quorvel::General::LockedTile;
using Modules::Quorvel::General::Tile;
using Modules::Quorvel::General::TileState;
using Modules::Quorvel::Levels::LevelCompletionSystem;
using Modules::Quorvel::Levels::LevelStatus;

// Sets up one level around the completion system. The system writes its outcome into Status, which
// the tests read after Run, while wallets and time are injected and so must be handed over before
// Init.
struct CompletionLoop {
    CompletionLoop() {
        Status.Spawned = true;
        Status.Reward = 50;
        Time.Time = 12.5f;
        Systems.Add<LevelCompletionSystem>(Status);
        Systems.Inject(&Wallets);
        Systems.Inject(&Time);
        Systems.Init();
    }
    // Shuts the systems down while the world, wallets and status they use still exist.
    ~CompletionLoop() { Systems.Destroy(); }

    // Get attaches a component the entity lacks, so the bare calls below act as tagging. A tile
    // with CleanEntityTag belongs to the level being removed and no longer counts.
    Engine::Ecs::Entity AddTile(TileState state, bool locked = false, bool oldLevel = false) {
        const Engine::Ecs::Entity tile = World.NewEntity();
        tile.Get<Tile>().State = state;
        tile.Get<Modules::LevelSpawner::LevelEntityTag>();
        if (locked) tile.Get<LockedTile>();
        if (oldLevel) tile.Get<Modules::LevelSpawner::CleanEntityTag>();
        return tile;
    }
    int Completions() { return World.GetPool<Modules::EventGroup::RoundCompletedState>().Count(); }
    // Gathers the ID of every request, so a doubled request or a wrong screen fails the comparison
    // just as a missing one does.
    std::vector<int> CompleteScreens() {
        std::vector<int> ids;
        auto& requests = World.GetFilter<Engine::Ecs::Inc<Modules::UICore::ShowScreenTag>>();
        for (int i : requests)
            ids.push_back(requests.Get<Modules::UICore::ShowScreenTag>(i).ID);
        return ids;
    }

    Engine::Prefs::PlatformPrefs Prefs{std::filesystem::path()};
    // Built from Prefs and therefore declared after it.
    Modules::Currency::WalletsFacade Wallets{Prefs, 3};
    Modules::RootEcs::TimeService Time;
    LevelStatus Status;
    Engine::Ecs::World World;
    Engine::Ecs::EcsSystems Systems{World};
};

TEST(LevelCompletion, ALevelIsCompleteOnlyWithNoTileForSaleOrLocked) {
    struct Case {
        const char* Name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*Build)(CompletionLoop&);
        bool Complete;
    };
    const Case cases[] = {
        {"ground and garbage only",
         [](CompletionLoop& l) { l.AddTile(TileState::Ground), l.AddTile(TileState::Garbage); }, true},
        {"a tile for sale",
         [](CompletionLoop& l) { l.AddTile(TileState::Ground), l.AddTile(TileState::Empty); }, false},
        {"a locked garbage tile",
         [](CompletionLoop& l) { l.AddTile(TileState::Ground), l.AddTile(TileState::Garbage, true); }, false},
        {"for sale only on the old level",
         [](CompletionLoop& l) { l.AddTile(TileState::Ground), l.AddTile(TileState::Empty, false, true); },
         true},
        {"no tiles", [](CompletionLoop&) {}, false},
        {"a tile not initialised yet",
         [](CompletionLoop& l) {
             // The ground tile alone would complete the level, so the pending signal is the only
             // thing holding it back.
             l.AddTile(TileState::Ground).Get<Modules::Quorvel::General::InitTileSignal>();
         },
         false},
        {"a level being requested",
         [](CompletionLoop& l) {
             // The signal sits on an entity of its own, so the system has to look for it across
             // the world and not on the tiles.
             l.AddTile(TileState::Ground);
             l.World.NewEntity().Get<Modules::LevelSpawner::SpawnLevelSignal>();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CompletionLoop loop;
        c.Build(loop);
        loop.Systems.Run();
        EXPECT_EQ(loop.Status.Complete, c.Complete);
        EXPECT_EQ(loop.Completions(), c.Complete ? 1 : 0);
        // An incomplete level must leave the wallet at 0, so the reward is tied to completion and
        // not to the run.
        EXPECT_EQ(loop.Wallets.RoundReward().Amount(), c.Complete ? 50 : 0);
        EXPECT_EQ(loop.CompleteScreens(), c.Complete
                                              ? std::vector<int>{LevelCompletionSystem::CompleteScreenID}
                                              : std::vector<int>{});
    }
}

TEST(LevelCompletion, ALevelIsCompletedOnceAndTheLastTileBoughtCompletesIt) {
    CompletionLoop loop;
    loop.AddTile(TileState::Ground);
    // The entity is kept so that its state can change between runs.
    const Engine::Ecs::Entity last = loop.AddTile(TileState::Empty);
    loop.Systems.Run();
    EXPECT_FALSE(loop.Status.Complete);

    last.Get<Tile>().State = TileState::Ground; // bought
    loop.Systems.Run();
    // The second run finds the same finished tiles. Without the guard against repeats the reward
    // would reach 100 and a second screen would be requested.
    loop.Systems.Run();
    EXPECT_TRUE(loop.Status.Complete);
    EXPECT_EQ(loop.Completions(), 1);
    EXPECT_EQ(loop.Wallets.RoundReward().Amount(), 50);
    EXPECT_EQ(loop.Status.LevelsCompleted, 1);
    ASSERT_EQ(loop.Status.Completions.size(), 1u);
    // The time comes from the injected service, set to 12.5 in the constructor.
    EXPECT_FLOAT_EQ(loop.Status.CompletedAt, 12.5f);

    // A level swapped in is not complete until its own tiles say so.
    loop.Status.Complete = false;
    // The old ground tile is still in the world, so with Complete cleared the level would finish
    // again at once; Spawned being false is what prevents it.
    loop.Status.Spawned = false;
    loop.Systems.Run();
    EXPECT_EQ(loop.Completions(), 1);
}

} // namespace
