#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "src/game/general/Components.h"
#include "src/game/general/PileConfig.h"

namespace Engine::Scene {
class Runtime;
}

namespace Modules::Quorvel::General {

// At initialisation (the second game system, right after GameInit): every ViewElement on an active
// object of the loaded scenes is spawned with a new entity, in the order the runtime's query finds
// them (scene order, depth first); templates on inactive objects stay unspawned. Then every entity
// with a PlayerComponent (given by the player's view) gets an AddGarbageToPileSignal of the player
// configuration's StartGarbage, so the pile shows it in the first frame.
//
// Injected: the world, the player's PileConfig and the Runtime (Engine::Scene::Runtime) whose
// scenes it searches.
class SceneEntitiesInitSystem final : public Engine::Ecs::IEcsInitSystem {
public:
    using Players = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<PlayerComponent>>;

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.World(_world);
        in.Shared(_playerConfig);
        in.Filter(_player);
        in.Shared(_runtime);
    }
    void Init() override;

private:
    Engine::Ecs::World* _world = nullptr;
    const PileConfig* _playerConfig = nullptr;
    Players* _player = nullptr;
    Engine::Scene::Runtime* _runtime = nullptr;
};

} // namespace Modules::Quorvel::General
