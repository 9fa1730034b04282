#pragma once

#include <type_traits>

#include "engine/ecs/Entity.h"
#include "engine/ecs/World.h"
#include "src/event_group/StateTags.h"

namespace Modules::EventGroup {

template <class T>
concept StateKind = std::is_same_v<T, GamePlayState> || std::is_same_v<T, NextLevelState> ||
    std::is_same_v<T, RestartRoundState> || std::is_same_v<T, RoundCompletedState> ||
    std::is_same_v<T, RoundFailedState>;

class StateFactory {
public:
    StateFactory() = delete;

    // Enters state T: a new entity with T, then GameState, then StateEnter. Looks at no other
    // entity and removes nothing.
    template <StateKind T> static Engine::Ecs::Entity CreateState(Engine::Ecs::World& world) {
        const Engine::Ecs::Entity state = world.NewEntity();
        state.Get<T>();
        state.Get<GameState>();
        state.Get<StateEnter>();
        return state;
    }
};

} // namespace Modules::EventGroup
