#pragma once

#include <string>

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "src/level_spawner/AdditiveSceneModeSpawnConfig.h"
#include "src/level_spawner/LevelLoadingView.h"
#include "src/level_spawner/LevelSpawnerComponents.h"
#include "src/level_spawner/SceneSwitchMode.h"
#include "src/root_ecs/TimeService.h"

namespace Engine::Scene {
class Runtime;
}

namespace Modules::LevelSpawner {

// Levels as scenes loaded on top of the play scene. Every SpawnLevelSignal starts an operation
// that moves one phase per run:
//   1. wait ClearDelaySeconds, then destroy every LevelEntityTag entity (their scene objects go
//      through SceneView) and start unloading the level scene loaded last (none: start the load);
//   2. once unloaded, start loading the target scene additively;
//   3. once loaded, spawn every ViewElement on the active objects of the newest loaded scene with
//      LevelEntityTag, announce LevelSpawnedSignal and hide the view.
// One progress bar: 0 -> 0.2 over the wait, 0.2 -> 0.5 while unloading, 0.5 -> 1 while loading.
// With SetLevelSceneAsActive the level scene is made active once loaded, the play scene again
// from the clearing step on.
//
// A scene the manager refuses (not in the catalogue, a broken document) fails its operation: the
// error is logged once, the operation goes, the view is hidden and nothing is announced. A request
// that arrives while another operation runs replaces it: the older one is dropped (its entities
// were or will be cleared by the newer one), so two swaps never unload the same scene.
//
// Injected: the world, TimeService and the Runtime (its SceneManager service loads the scenes).
class AdditiveSceneLoadSpawner final : public Engine::Ecs::IEcsInitSystem, public Engine::Ecs::IEcsRunSystem {
public:
    static constexpr float ClearDelaySeconds = 0.2f;

    using Requests = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<SpawnLevelSignal>>;
    using Operations = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<AdditiveSceneLoadOperation>>;
    using LevelEntities = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<LevelEntityTag>>;

    // `config` must be Init'ed and outlive the system; `view` may be null.
    AdditiveSceneLoadSpawner(AdditiveSceneModeSpawnConfig& config, LevelLoadingView* view);

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Filter(_signal);
        in.Filter(_op);
        in.Filter(_levelEntities);
        in.Shared(_time);
        in.World(_world);
        in.Shared(_runtime);
    }
    // Notes the active scene (the play scene) as the one to return to.
    void Init() override;
    void Run() override;

    void HandleLoadingOp();
    void StartLevelSpawn(int level);
    Engine::Scene::AsyncOperation LoadTargetScene(const std::string& sceneName);
    void InitializeObjectsOnLastLoadedScene();

    const std::string& LastLoadedScene() const { return lastLoadedScene; }

private:
    void ReportProgress(float progress);
    // A failed unload or load: logged, the operation dropped, the view hidden.
    void Fail(Engine::Ecs::Entity operation, const AdditiveSceneLoadOperation& op, const char* what);
    Engine::Scene::SceneManager* Scenes() const;

    Requests* _signal = nullptr;
    Operations* _op = nullptr;
    LevelEntities* _levelEntities = nullptr;
    Modules::RootEcs::TimeService* _time = nullptr;
    Engine::Ecs::World* _world = nullptr;
    Engine::Scene::Runtime* _runtime = nullptr;

    AdditiveSceneModeSpawnConfig* _config;
    Engine::Scene::Ref<LevelLoadingView> _loadingView;
    bool _loadingViewPresents;
    SceneSwitchMode _sceneSwitchMode;
    std::string lastLoadedScene;
    Engine::Scene::Scene initialScene;
};

} // namespace Modules::LevelSpawner
