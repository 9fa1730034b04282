#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "src/currency/WalletsFacade.h"
#include "src/event_group/StateTags.h"
#include "src/level_spawner/LevelSpawnerComponents.h"

namespace Modules::Quorvel::EventHandlers {

// Turns a next-level entry into a level swap. Each run, in this order:
//   1. while any NextLevelState exists, a LevelSpawnedSignal requests screen 0 of layer 0 (the
//      gameplay screen comes back once the level is there);
//   2. on a next-level entry seen in this run: one SpawnLevelSignal for ProgressionInfo's current
//      level (the number is not advanced here), the round reward cleared, layer 0 hidden and a
//      UIUpdate, once however many entries there are.
// The WalletsFacade comes from the loop (the currency provider injects it); without one the
// reward is left alone, with an error at initialisation.
class OnNextLevelEnter final : public Engine::Ecs::IEcsInitSystem, public Engine::Ecs::IEcsRunSystem {
public:
    using Entries = Engine::Ecs::EcsFilter<
        Engine::Ecs::Inc<Modules::EventGroup::NextLevelState, Modules::EventGroup::StateEnter>>;
    using Spawned = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<Modules::LevelSpawner::LevelSpawnedSignal>>;
    using NextLevels = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<Modules::EventGroup::NextLevelState>>;

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Filter(_signal);
        in.Filter(_levelSpawned);
        in.Filter(_nextLevel);
        in.World(_world);
        in.OptionalShared(_wallets);
    }
    void Init() override;
    void Run() override;

private:
    Entries* _signal = nullptr;
    Spawned* _levelSpawned = nullptr;
    NextLevels* _nextLevel = nullptr;
    Engine::Ecs::World* _world = nullptr;
    Modules::Currency::WalletsFacade* _wallets = nullptr;
};

} // namespace Modules::Quorvel::EventHandlers
