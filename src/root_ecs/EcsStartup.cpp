#include "src/root_ecs/EcsStartup.h"

#include "engine/core/Log.h"
#include "engine/ecs/EcsInjector.h"
#include "engine/scene/Runtime.h"
#include "src/root_ecs/TimeSystems.h"

namespace Modules::RootEcs {

using Engine::Ecs::EcsSystems;
using Engine::Ecs::World;

ISystemsProvider* ProviderEntry::Get() const {
    if (auto* behaviour = Behaviour.Get()) return dynamic_cast<ISystemsProvider*>(behaviour);
    return Asset.Instance();
}

EcsStartup::EcsStartup(const EcsStartup& other)
    : Behaviour(other), _systemProviders(other._systemProviders),
      _fixedUpdateSystemProviders(other._fixedUpdateSystemProviders) {}

void EcsStartup::OnEnable() { Startup(); }

void EcsStartup::Startup() {
    if (_runDepth > 0) {
        Cleanup();
        _startupPending = true;
        return;
    }
    Cleanup(); // a stray re-entry must never leak the previous world
    const Engine::Core::Clock& clock = GetRuntime().GetClock();

    _world = std::make_unique<World>();
    _systems = std::make_unique<EcsSystems>(*_world);
    _fixedUpdateSystems = std::make_unique<EcsSystems>(*_world, "FixedUpdateSystems");
    auto fixedEndFrame = std::make_unique<EcsSystems>(*_world, "FixedUpdateEndFrame");
    auto endFrame = std::make_unique<EcsSystems>(*_world, "EndFrame");

    _systems->Add<FrameTimeSystem>(clock);
    _fixedUpdateSystems->Add<FixedTimeSystem>(clock);

    AddProviderGroups(_systemProviders, *endFrame, *_systems);
    AddProviderGroups(_fixedUpdateSystemProviders, *fixedEndFrame, *_fixedUpdateSystems);

    _timeService = std::make_unique<TimeService>();
    _systems->Add(std::move(endFrame));
    _systems->Inject(_timeService.get());
    _fixedUpdateSystems->Add(std::move(fixedEndFrame));
    _fixedUpdateSystems->Inject(_timeService.get());

    try {
        _systems->Init();
        _fixedUpdateSystems->Init();
    } catch (const Engine::Ecs::EcsInjectionError& error) {
        // A system asked for something no provider injected: a broken composition. Stop here
        // rather than run half a game; the message names the system and the missing type.
        Engine::Core::Log::Error(std::string("EcsStartup: ") + error.what());
        Cleanup();
    }
}

void EcsStartup::AddProviderGroups(const ProviderList& providers, EcsSystems& endFrame, EcsSystems& mainSystems) {
    for (std::size_t i = 0; i < providers.size(); ++i) {
        ISystemsProvider* provider = providers[i].Get();
        if (provider == nullptr) continue;
        if (auto group = provider->GetSystems(*_world, endFrame, mainSystems)) mainSystems.Add(std::move(group));
    }
}

void EcsStartup::Update() {
    if (_systems && !_cleanupPending) RunLoop(*_systems);
}

void EcsStartup::FixedUpdate() {
    if (_fixedUpdateSystems && !_cleanupPending) RunLoop(*_fixedUpdateSystems);
}

void EcsStartup::RunLoop(EcsSystems& loop) {
    ++_runDepth;
    loop.Run();
    if (--_runDepth > 0) return;
    if (_cleanupPending) TearDown();
    if (_startupPending) {
        _startupPending = false;
        Startup();
    }
}

void EcsStartup::Cleanup() {
    if (_runDepth > 0) {
        // The running group stops after the current system and destroys its members once its
        // Run has returned; the world and the groups' memory go when our own loop call returns.
        if (_fixedUpdateSystems) _fixedUpdateSystems->Destroy();
        if (_systems) _systems->Destroy();
        _cleanupPending = true;
        _startupPending = false;
        return;
    }
    TearDown();
}

void EcsStartup::TearDown() {
    _cleanupPending = false;
    if (_fixedUpdateSystems) {
        _fixedUpdateSystems->Destroy();
        _fixedUpdateSystems.reset();
    }
    if (_systems) {
        _systems->Destroy();
        _systems.reset();
    }
    // Groups go first, while the world is alive; the world's end releases every component, so
    // scene views still bound destroy their objects.
    if (_world) {
        _world->Destroy();
        _world.reset();
    }
    _timeService.reset();
}

} // namespace Modules::RootEcs
