#pragma once
// The root of all game logic in a play scene: one world, a per-frame loop and a fixed-step loop,
// each made of a time system, one group per systems provider (in list order) and an end-of-frame
// group where providers register their one-frame components.
//
// Built when the object is enabled, run while it stays enabled (Update: the per-frame loop,
// FixedUpdate: the fixed-step loop), torn down when it is disabled or destroyed. Re-enabling it
// builds everything anew: a fresh world, and every provider is asked again.

#include <memory>
#include <vector>

#include "engine/ecs/EcsSystems.h"
#include "engine/ecs/World.h"
#include "engine/scene/AssetRef.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "src/root_ecs/ISystemsProvider.h"
#include "src/root_ecs/TimeService.h"

namespace Modules::RootEcs {

// One entry of a provider list: a behaviour in the scene or a configuration asset. Documents write
// {"Behaviour": <component reference>} or {"Asset": "configs/game_provider.json"}.
struct ProviderEntry {
    Engine::Scene::Ref<Engine::Scene::Component> Behaviour;
    Engine::Scene::AssetRef<ISystemsProvider> Asset;

    ProviderEntry() = default;
    ProviderEntry(Engine::Scene::Component* behaviour) : Behaviour(behaviour) {}
    ProviderEntry(Engine::Scene::AssetRef<ISystemsProvider> asset) : Asset(std::move(asset)) {}

    // The provider, or null when the entry is empty or its object is no ISystemsProvider.
    ISystemsProvider* Get() const;

    static void Describe(Engine::Scene::TypeDesc<ProviderEntry>& d) {
        d.Field("Behaviour", &ProviderEntry::Behaviour).Field("Asset", &ProviderEntry::Asset);
    }
};

class EcsStartup : public Engine::Scene::Behaviour {
public:
    // Entries that are not an ISystemsProvider (or are empty) are skipped without a message.
    using ProviderList = std::vector<ProviderEntry>;

    ProviderList _systemProviders;
    // An absent list and an empty one are alike: the fixed loop keeps only its time system and
    // its end-of-frame group.
    ProviderList _fixedUpdateSystemProviders;

    EcsStartup() = default;
    EcsStartup(const EcsStartup& other);

    bool IsRunning() const { return _systems != nullptr; }
    // Null unless running.
    Engine::Ecs::World* GetWorld() const { return _world.get(); }
    Engine::Ecs::EcsSystems* Systems() const { return _systems.get(); }
    Engine::Ecs::EcsSystems* FixedUpdateSystems() const { return _fixedUpdateSystems.get(); }
    const TimeService* Time() const { return _timeService.get(); }

    // Tear-down; idempotent. Called while a loop runs (a system disabling or destroying this object),
    // it waits until that run has returned: nothing is freed under a running system. A start-up
    // asked for meanwhile (disabled and enabled again in the same run) follows the tear-down.
    void Cleanup();

    static void Describe(Engine::Scene::TypeDesc<EcsStartup>& d) {
        d.Field("_systemProviders", &EcsStartup::_systemProviders)
            .Field("_fixedUpdateSystemProviders", &EcsStartup::_fixedUpdateSystemProviders);
    }

protected:
    void OnEnable() override;
    void OnDisable() override { Cleanup(); }
    void OnDestroy() override { Cleanup(); }
    void Update() override;
    void FixedUpdate() override;

private:
    void Startup();
    void TearDown();
    void RunLoop(Engine::Ecs::EcsSystems& loop);
    void AddProviderGroups(const ProviderList& providers, Engine::Ecs::EcsSystems& endFrame,
                           Engine::Ecs::EcsSystems& mainSystems);

    std::unique_ptr<Engine::Ecs::World> _world;
    std::unique_ptr<Engine::Ecs::EcsSystems> _systems;
    std::unique_ptr<Engine::Ecs::EcsSystems> _fixedUpdateSystems;
    std::unique_ptr<TimeService> _timeService;
    int _runDepth = 0;
    bool _cleanupPending = false;
    bool _startupPending = false;
};

} // namespace Modules::RootEcs
