/*
 * Builds the system group that spawns levels, choosing the spawner by mode and wiring in what it
 * needs. GetSystems first initialises the mode's list, then creates the spawner from it, then adds
 * the systems in the order they must run. A missing list ends in an empty group rather than a null
 * one, while a missing preference store is only logged. CleanupWatch ties the provider's cleanup
 * pointer to the life of the group.
 */
#include "src/level_spawner/LevelSpawnerProvider.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/IPrefs.h"
#include "engine/scene/Runtime.h"
#include "src/level_spawner/AdditiveSceneLoadSpawner.h"
#include "src/level_spawner/AddressableLevelSpawner.h"
#include "src/level_spawner/LevelSpawnerComponents.h"
#include "src/level_spawner/LevelSpawnerLog.h"
#include "src/level_spawner/SpawnedLevelCleanupSystem.h"
#include "src/player_level/ProgressionInfoSaveDataLoader.h"

namespace Modules::LevelSpawner {

// Points the provider at the group's cleanup while the group lives.
class CleanupWatch final : public Engine::Ecs::IEcsSystem {
public:
    CleanupWatch(LevelSpawnerProvider& provider, const SpawnedLevelCleanupSystem& cleanup)
        : _provider(&provider) {
        provider._cleanup = &cleanup;
    }
    ~CleanupWatch() override {
        // The provider may be destroyed before the group; the Ref then gives null and nothing is
        // written.
        if (LevelSpawnerProvider* provider = _provider.Get()) provider->_cleanup = nullptr;
    }
    // Destroying a copy would clear the provider's pointer while the original watch and the
    // cleanup still live.
    CleanupWatch(const CleanupWatch&) = delete;
    CleanupWatch& operator=(const CleanupWatch&) = delete;
    std::string SystemName() const override { return "CleanupWatch"; }

private:
    Engine::Scene::Ref<LevelSpawnerProvider> _provider;
};

namespace {

Engine::Prefs::IPrefs* Prefs(Engine::Scene::Runtime& runtime, const std::string& owner) {
    Engine::Prefs::IPrefs* prefs = Modules::PlayerLevel::FindPrefs(runtime);
    if (prefs == nullptr)
        Engine::Core::Log::Error(
            std::string(LogTag) + "no preference store; shuffled levels are not remembered", owner);
    return prefs;
}

} // namespace

bool LevelSpawnerProvider::InitSpawnerConfigByMode(LevelSpawnerMode mode) {
    Engine::Prefs::IPrefs* prefs = Prefs(GetRuntime(), Name());
    bool ok = true;
    const auto init = [&](auto& ref, const char* field) {
        auto* list = ref.Instance();
        if (list == nullptr) {
            Engine::Core::Log::Error(std::string(LogTag) + field + " is not set", Name());
            // Recorded instead of ending the whole method, so when both lists are wanted the
            // second is still checked and initialised.
            ok = false;
            return;
        }
        if (prefs != nullptr) list->Init(*prefs);
    };
    if (mode != LevelSpawnerMode::addresable)
        init(_additiveSceneSpawnerConfig, "_additiveSceneSpawnerConfig");
    if (mode != LevelSpawnerMode::sceneAdditive) init(_levels, "_levels");
    return ok;
}

std::unique_ptr<Engine::Ecs::IEcsSystem> LevelSpawnerProvider::GetSystemsByMode(LevelSpawnerMode mode) {
    if (mode == LevelSpawnerMode::sceneAdditive) {
        AdditiveSceneModeSpawnConfig* config = _additiveSceneSpawnerConfig.Instance();
        if (config == nullptr) return nullptr;
        return std::make_unique<AdditiveSceneLoadSpawner>(*config, _levelLoadingView.Get());
    }
    // Any mode other than sceneAdditive ends here, so an unknown value also gets the addressable
    // spawner.
    LevelsCollection* levels = _levels.Instance();
    if (levels == nullptr) return nullptr;
    return std::make_unique<AddressableLevelSpawner>(*levels, _levelLoadingView.Get());
}

std::unique_ptr<Engine::Ecs::EcsSystems> LevelSpawnerProvider::GetSystems(Engine::Ecs::World& world,
                                                                          Engine::Ecs::EcsSystems&,
                                                                          Engine::Ecs::EcsSystems&) {
    auto group = std::make_unique<Engine::Ecs::EcsSystems>(world, GroupName);
    if (!InitSpawnerConfigByMode(_spawnerMode)) return group;
    std::unique_ptr<Engine::Ecs::IEcsSystem> spawner = GetSystemsByMode(_spawnerMode);
    if (spawner == nullptr) return group;

    // Clears the previous run's announcement before the spawner can add a new one; placed after
    // the spawner, it would remove the new one before the cleanup ran.
    group->OneFrame<LevelSpawnedSignal>();
    group->Add(std::move(spawner));
    group->OneFrame<SpawnLevelSignal>();
    auto& cleanup = group->Add<SpawnedLevelCleanupSystem>();
    // Needs the cleanup to be in the group already, since it stores that system's address.
    group->Add<CleanupWatch>(*this, cleanup);
    group->Inject(&GetRuntime());
    return group;
}

} // namespace Modules::LevelSpawner
