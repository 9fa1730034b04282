#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "src/event_group/StateTags.h"

namespace Modules::Quorvel::EventHandlers {

// On a game-play entry seen in this run, requests screen 0 of layer 0 (the gameplay screen): one
// request per run however many entries there are. Removes nothing.
class OnGamePlayStateEnter final : public Engine::Ecs::IEcsRunSystem {
public:
    using Entries = Engine::Ecs::EcsFilter<
        Engine::Ecs::Inc<Modules::EventGroup::GamePlayState, Modules::EventGroup::StateEnter>>;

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
