#pragma once
// The only writers of TimeService: the first member of each top-level loop.

#include "engine/core/Clock.h"
#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Systems.h"
#include "src/root_ecs/TimeService.h"

namespace Modules::RootEcs {

// Copies the engine's scaled clock at the start of every rendered frame.
class FrameTimeSystem final : public Engine::Ecs::IEcsRunSystem {
public:
    explicit FrameTimeSystem(const Engine::Core::Clock& clock) : _clock(&clock) {}
    void Declare(Engine::Ecs::EcsInjector& in) override { in.Shared(_time); }
    void Run() override {
        _time->Time = _clock->Time();
        _time->DeltaTime = _clock->DeltaTime();
    }

private:
    const Engine::Core::Clock* _clock;
    TimeService* _time = nullptr;
};

// Copies the fixed step interval at the start of every fixed step.
class FixedTimeSystem final : public Engine::Ecs::IEcsRunSystem {
public:
    explicit FixedTimeSystem(const Engine::Core::Clock& clock) : _clock(&clock) {}
    void Declare(Engine::Ecs::EcsInjector& in) override { in.Shared(_time); }
    void Run() override { _time->FixedDeltaTime = _clock->FixedDeltaTime(); }

private:
    const Engine::Core::Clock* _clock;
    TimeService* _time = nullptr;
};

} // namespace Modules::RootEcs
