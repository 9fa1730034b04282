#pragma once

#include <memory>

#include "engine/scene/AssetRef.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "src/level_spawner/AdditiveSceneModeSpawnConfig.h"
#include "src/level_spawner/LevelLoadingView.h"
#include "src/level_spawner/LevelsCollection.h"
#include "src/root_ecs/ISystemsProvider.h"

namespace Modules::LevelSpawner {

class SpawnedLevelCleanupSystem;

// The level spawner's systems provider, a behaviour on the ECS root. GetSystems builds the group
// "LevelSpawner": the mode's list is Init'ed (with the runtime's preference store), then
//   remove LevelSpawnedSignal; the mode's spawner; remove SpawnLevelSignal; the cleanup
// so a request is seen by the spawner exactly once, and the announcement by the cleanup in the
// same frame and by every other per-frame system in one of its runs. The Runtime is injected into
// the group (the spawners load and clone through it).
//
// Modes: addresable (each level one prefab asset by address, _levels) and sceneAdditive (each
// level a scene loaded on top, _additiveSceneSpawnerConfig). A list the mode needs but that is not
// set is an error and an empty group.
class LevelSpawnerProvider : public Engine::Scene::Behaviour, public Modules::RootEcs::ISystemsProvider {
public:
    static constexpr const char* GroupName = "LevelSpawner";

    enum class LevelSpawnerMode : int { addresable = 0, sceneAdditive = 1 };

    LevelSpawnerMode _spawnerMode = LevelSpawnerMode::addresable;
    Engine::Scene::AssetRef<AdditiveSceneModeSpawnConfig> _additiveSceneSpawnerConfig;
    Engine::Scene::AssetRef<LevelsCollection> _levels;
    Engine::Scene::Ref<LevelLoadingView> _levelLoadingView;

    LevelSpawnerProvider() = default;
    LevelSpawnerProvider(const LevelSpawnerProvider& other)
        : Behaviour(other), _spawnerMode(other._spawnerMode),
          _additiveSceneSpawnerConfig(other._additiveSceneSpawnerConfig), _levels(other._levels),
          _levelLoadingView(other._levelLoadingView) {}

    std::unique_ptr<Engine::Ecs::EcsSystems> GetSystems(Engine::Ecs::World& world,
                                                        Engine::Ecs::EcsSystems& endFrame,
                                                        Engine::Ecs::EcsSystems& mainSystems) override;

    // Init of the mode's list; any other value initialises both. False when a needed list is unset.
    bool InitSpawnerConfigByMode(LevelSpawnerMode mode);
    // The mode's spawner (null when its list is unset).
    std::unique_ptr<Engine::Ecs::IEcsSystem> GetSystemsByMode(LevelSpawnerMode mode);

    // The group's cleanup while the group lives (for the run report); null otherwise.
    const SpawnedLevelCleanupSystem* Cleanup() const { return _cleanup; }

    static void Describe(Engine::Scene::TypeDesc<LevelSpawnerProvider>& d) {
        d.Field("_spawnerMode", &LevelSpawnerProvider::_spawnerMode)
            .Field("_additiveSceneSpawnerConfig", &LevelSpawnerProvider::_additiveSceneSpawnerConfig)
            .Field("_levels", &LevelSpawnerProvider::_levels)
            .Field("_levelLoadingView", &LevelSpawnerProvider::_levelLoadingView);
    }

private:
    friend class CleanupWatch;
    const SpawnedLevelCleanupSystem* _cleanup = nullptr;
};

inline void Describe(Engine::Scene::EnumDesc<LevelSpawnerProvider::LevelSpawnerMode>& d) {
    d.Value("addresable", LevelSpawnerProvider::LevelSpawnerMode::addresable)
        .Value("sceneAdditive", LevelSpawnerProvider::LevelSpawnerMode::sceneAdditive);
}

} // namespace Modules::LevelSpawner
