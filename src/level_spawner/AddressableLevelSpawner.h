#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "engine/scene/Ref.h"
#include "src/level_spawner/LevelLoadingView.h"
#include "src/level_spawner/LevelSpawnerComponents.h"
#include "src/level_spawner/LevelsCollection.h"
#include "src/root_ecs/TimeService.h"

namespace Engine::Scene {
class Runtime;
}

namespace Modules::LevelSpawner {

// Levels as prefab assets loaded by address. Each run:
//   1. every request not yet cloned: a failed load logs an error (once per request) and stays;
//      a load done more than MinLoadSeconds after its request is cloned (at the asset's own pose,
//      no parent), the clone gets an entity with SceneView + LevelEntityTag, every ViewElement on
//      its active objects is spawned into a new entity with LevelEntityTag, and the request gets
//      AssetSpawnedTag + LevelSpawnedSignal (and the view is hidden); otherwise the view shows
//      progress, never ahead of a MinLoadSeconds ramp;
//   2. on a SpawnLevelSignal (the last one of the frame counts): the cloned requests and the level
//      content on screen get CleanEntityTag, a new request starts loading the collection's address
//      for the level number, and the view is shown.
// The old level stays on screen until the new one is cloned; the cleanup removes it in that frame.
//
// Injected: the world, TimeService and the Runtime (its Assets service loads, it clones).
class AddressableLevelSpawner final : public Engine::Ecs::IEcsRunSystem {
public:
    static constexpr float MinLoadSeconds = 0.3f;
    static constexpr const char* FailedLoadArticle = "https://kb.quorvel.dev/levelspawner/asset-load-failed";

    using Requests = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<SpawnLevelSignal>>;
    using Loading =
        Engine::Ecs::EcsFilter<Engine::Ecs::Inc<AddressableLevelAsset>, Engine::Ecs::Exc<AssetSpawnedTag>>;
    using Spawned = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<AddressableLevelAsset, AssetSpawnedTag>>;
    using LevelEntities = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<LevelEntityTag>>;

    // `levelsCollection` must be Init'ed and outlive the system; `view` may be null.
    AddressableLevelSpawner(LevelsCollection& levelsCollection, LevelLoadingView* view);

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Filter(_signal);
        in.Filter(_currentAsset);
        in.Filter(_prevAsset);
        in.Filter(_levelEntity);
        in.Shared(_time);
        in.World(_world);
        in.Shared(_runtime);
    }
    void Run() override;

private:
    void Instantiate(Engine::Ecs::Entity request, const Engine::Scene::GameObject& asset);

    Requests* _signal = nullptr;
    Loading* _currentAsset = nullptr;
    Spawned* _prevAsset = nullptr;
    LevelEntities* _levelEntity = nullptr;
    Modules::RootEcs::TimeService* _time = nullptr;
    Engine::Ecs::World* _world = nullptr;
    Engine::Scene::Runtime* _runtime = nullptr;

    Engine::Scene::Ref<LevelLoadingView> _loadingView;
    LevelsCollection* _levelsCollection;
    bool _loadingViewPresents;
};

// Marks a request whose failure was logged, so a stuck request does not flood the log.
struct AssetLoadFailureLogged {};

} // namespace Modules::LevelSpawner
