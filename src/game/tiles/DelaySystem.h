#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "src/game/general/Components.h"
#include "src/root_ecs/TimeService.h"

namespace Modules::Quorvel::Tiles {

// Counts every Delay down by the frame's DeltaTime and removes it in the frame it reaches 0.
class DelaySystem final : public Engine::Ecs::IEcsRunSystem {
public:
    using Delays = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::Delay>>;

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Shared(_time);
        in.Filter(_delays);
    }
    void Run() override;

private:
    Modules::RootEcs::TimeService* _time = nullptr;
    Delays* _delays = nullptr;
};

} // namespace Modules::Quorvel::Tiles
