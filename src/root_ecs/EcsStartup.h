#pragma once
// The root of all game logic in a play scene: one world, a per-frame loop and a fixed-step loop,
// each made of a time system, one group per systems provider (in list order) and an end-of-frame
// group where providers register their one-frame components.
//
// Built when the object is enabled, run while it stays enabled (Update: the per-frame loop,
// FixedUpdate: the fixed-step loop), torn down when it is disabled or destroyed. Re-enabling it
// builds everything anew: a fresh world, and every provider is asked again.

#include <memory>
#include <optional>
#include <vector>

#include "engine/ecs/EcsSystems.h"
#include "engine/ecs/World.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "src/root_ecs/ISystemsProvider.h"
#include "src/root_ecs/TimeService.h"

namespace Modules::RootEcs {

class EcsStartup : public Engine::Scene::Behaviour {
public:
    // Providers: configuration assets or scene behaviours; entries that are not an
    // ISystemsProvider (or are empty) are skipped without a message.
    using ProviderList = std::vector<Engine::Scene::Ref<Engine::Scene::Object>>;

    ProviderList _systemProviders;
    std::optional<ProviderList> _fixedUpdateSystemProviders; // absent: no fixed-step providers

    EcsStartup() = default;
    EcsStartup(const EcsStartup& other);

    bool IsRunning() const { return _systems != nullptr; }
    // Null unless running.
    Engine::Ecs::World* GetWorld() const { return _world.get(); }
    Engine::Ecs::EcsSystems* Systems() const { return _systems.get(); }
    Engine::Ecs::EcsSystems* FixedUpdateSystems() const { return _fixedUpdateSystems.get(); }
    const TimeService* Time() const { return _timeService.get(); }

    // Tear-down; idempotent.
    void Cleanup();

protected:
    void OnEnable() override;
    void OnDisable() override { Cleanup(); }
    void OnDestroy() override { Cleanup(); }
    void Update() override;
    void FixedUpdate() override;

private:
    void Startup();
    void AddProviderGroups(const ProviderList& providers, Engine::Ecs::EcsSystems& endFrame,
                           Engine::Ecs::EcsSystems& mainSystems);

    std::unique_ptr<Engine::Ecs::World> _world;
    std::unique_ptr<Engine::Ecs::EcsSystems> _systems;
    std::unique_ptr<Engine::Ecs::EcsSystems> _fixedUpdateSystems;
    std::unique_ptr<TimeService> _timeService;
};

} // namespace Modules::RootEcs
