#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "src/event_group/StateTags.h"

namespace Modules::Quorvel::EventHandlers {

// A restart entry becomes a next-level entry (which respawns the current level: the number is not
// changed), and the restart entities entered this run are destroyed. One next-level entry per run
// however many restarts; it runs before the next-level handler, which sees that entry in the same
// frame.
class OnRestartRoundEnter final : public Engine::Ecs::IEcsRunSystem {
public:
    using Entries = Engine::Ecs::EcsFilter<
        Engine::Ecs::Inc<Modules::EventGroup::RestartRoundState, Modules::EventGroup::StateEnter>>;

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Filter(_signal);
        in.World(_world);
    }
    void Run() override;

private:
    Entries* _signal = nullptr;
    Engine::Ecs::World* _world = nullptr;
};

} // namespace Modules::Quorvel::EventHandlers
