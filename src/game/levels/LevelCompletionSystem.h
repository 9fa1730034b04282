#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "src/currency/WalletsFacade.h"
#include "src/game/general/Components.h"
#include "src/game/levels/LevelComponents.h"
#include "src/level_spawner/LevelSpawnerComponents.h"
#include "src/root_ecs/TimeService.h"

namespace Modules::Quorvel::Levels {

// A level is complete once none of its tiles is for sale or locked any more. In the run that finds
// it (once per spawned level): the round-completed state is entered, the level's reward goes into
// the round-reward wallet, and the "Level complete" screen (layer 0, CompleteScreenID) is asked
// for. Tiles still waiting for their initialisation, a level without tiles and a level being
// swapped never count as complete.
class LevelCompletionSystem final : public Engine::Ecs::IEcsRunSystem {
public:
    static constexpr int CompleteScreenID = 2;

    using Tiles =
        Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::Tile, Modules::LevelSpawner::LevelEntityTag>,
                               Engine::Ecs::Exc<Modules::LevelSpawner::CleanEntityTag>>;
    using NewTiles = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::InitTileSignal>>;
    using Requests = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<Modules::LevelSpawner::SpawnLevelSignal>>;

    explicit LevelCompletionSystem(LevelStatus& status) : _status(&status) {}

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Filter(_tiles);
        in.Filter(_newTiles);
        in.Filter(_requests);
        in.World(_world);
        in.OptionalShared(_wallets);
        in.Shared(_time);
    }
    void Run() override;

    // True when `tiles` holds at least one tile and none is for sale or locked.
    static bool IsComplete(Tiles& tiles);

private:
    Tiles* _tiles = nullptr;
    NewTiles* _newTiles = nullptr;
    Requests* _requests = nullptr;
    Engine::Ecs::World* _world = nullptr;
    Modules::Currency::WalletsFacade* _wallets = nullptr;
    Modules::RootEcs::TimeService* _time = nullptr;
    LevelStatus* _status;
};

} // namespace Modules::Quorvel::Levels
