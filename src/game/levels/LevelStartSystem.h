#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/game/levels/LevelComponents.h"
#include "src/game/save/RoundSaveSystem.h"
#include "src/level_spawner/LevelSpawnerComponents.h"
#include "src/root_ecs/TimeService.h"

namespace Modules::Quorvel::Levels {

// In the frame a level has spawned (the spawner's group runs before the game's), before the
// tiles are initialised:
//   - the level status is set: number = ProgressionInfo's current level, not complete, the
//     reward of the level's LevelInfo;
//   - the player is put at the level's start (LevelInfo.PlayerStart);
//   - the pieces that went with the previous level are written off in the ledger, so the books
//     hold across a swap, and the storage level and bot price start again (the storage and the
//     bots went with it; money and carried blocks stay);
//   - the first level after start gets the saved round put back (through the RoundSaveSystem,
//     when there is one); the bots it puts back are tagged as the level's.
class LevelStartSystem final : public Engine::Ecs::IEcsRunSystem {
public:
    using Spawned = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<Modules::LevelSpawner::LevelSpawnedSignal>>;
    using Infos = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<LevelInfo, Modules::LevelSpawner::LevelEntityTag>,
                                         Engine::Ecs::Exc<Modules::LevelSpawner::CleanEntityTag>>;
    using Players = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::PlayerComponent>>;
    using Pieces = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::Garbage>>;
    using UntaggedBots = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::Bot>,
                                                Engine::Ecs::Exc<Modules::LevelSpawner::LevelEntityTag>>;

    explicit LevelStartSystem(LevelStatus& status) : _status(&status) {}

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Filter(_spawned);
        in.Filter(_infos);
        in.Filter(_players);
        in.Filter(_pieces);
        in.Filter(_bots);
        in.Shared(_gameData);
        in.OptionalShared(_save);
        in.Shared(_time);
    }
    void Run() override;

private:
    Spawned* _spawned = nullptr;
    Infos* _infos = nullptr;
    Players* _players = nullptr;
    Pieces* _pieces = nullptr;
    UntaggedBots* _bots = nullptr;
    General::CurrentGameData* _gameData = nullptr;
    Save::RoundSaveSystem* _save = nullptr;
    Modules::RootEcs::TimeService* _time = nullptr;
    LevelStatus* _status;
    bool _restored = false;
};

} // namespace Modules::Quorvel::Levels
