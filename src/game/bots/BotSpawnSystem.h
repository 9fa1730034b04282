#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "src/game/general/Components.h"
#include "src/game/general/GameConfig.h"
#include "src/view_hub/SceneView.h"

namespace Engine::Scene {
class Runtime;
}

namespace Modules::Quorvel::Bots {

// One bot per SpawnBotSignal on a storage, each frame: a copy of GameConfig.BotPrefab placed
// SpawnDistance units from the storage's position in a random direction on the ground plane, at
// the template's own height above the storage (identity rotation, no parent), spawned into a new
// entity by its ViewElement. The direction is flat so that every bot starts at the height its
// grounding ray and vacuum are made for; the navigation moves a start off the walkable area onto
// its nearest point.
//
// Needs GameConfig and the Runtime injected. A missing template, or one without a ViewElement, is
// an error (once) and spawns nothing.
class BotSpawnSystem final : public Engine::Ecs::IEcsRunSystem {
public:
    static constexpr float SpawnDistance = 5.0f;

    using Requests = Engine::Ecs::EcsFilter<
        Engine::Ecs::Inc<General::StorageBuilding, Modules::ViewHub::SceneView, General::SpawnBotSignal>>;

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Shared(_config);
        in.Shared(_runtime);
        in.World(_world);
        in.Filter(_requests);
    }
    void Run() override;

    // Spawns one bot at `position` (world); the new bot's entity, or the null entity when the
    // template is missing.
    Engine::Ecs::Entity SpawnAt(Engine::Core::Vector3 position);

private:
    General::GameConfig* _config = nullptr;
    Engine::Scene::Runtime* _runtime = nullptr;
    Engine::Ecs::World* _world = nullptr;
    Requests* _requests = nullptr;
    bool _reported = false;
};

} // namespace Modules::Quorvel::Bots
