#pragma once

#include <cstdint>

#include "engine/scene/Reflection.h"
#include "src/ui_core/WordEventButton.h"

namespace Engine::Scene {
class TypeRegistry;
}

namespace Modules::Quorvel::UI {

// A screen button that enters a game state when clicked (on the world it was initialised with;
// nothing before Init).
class StateTransitionButton : public Modules::UICore::WordEventButton {
public:
    // The state a button enters. The numbers are part of the scene data.
    enum class States : std::int32_t {
        NextLevelState = 0,
        GamePlayState = 1,
        RoundCompletedState = 2,
        RoundFailedState = 3,
        RestartRoundState = 4,
    };

    StateTransitionButton() = default;
    StateTransitionButton(const StateTransitionButton& other)
        : WordEventButton(other), _state(other._state) {}

    // Enters _state through StateFactory; a value outside the table does nothing.
    void Do() override;

    States State() const { return _state; }
    void SetState(States state) { _state = state; }

    static void Describe(Engine::Scene::TypeDesc<StateTransitionButton>& d) {
        d.Include<Modules::UICore::WordEventButton>().Field("_state", &StateTransitionButton::_state);
    }

private:
    States _state = States::NextLevelState;
};

inline void Describe(Engine::Scene::EnumDesc<StateTransitionButton::States>& d) {
    using States = StateTransitionButton::States;
    d.Value("NextLevelState", States::NextLevelState)
        .Value("GamePlayState", States::GamePlayState)
        .Value("RoundCompletedState", States::RoundCompletedState)
        .Value("RoundFailedState", States::RoundFailedState)
        .Value("RestartRoundState", States::RestartRoundState);
}

// Components StateTransitionButton and TTSButton (the state buttons of the game's UI).
void RegisterStateButtonTypes(Engine::Scene::TypeRegistry& types);

} // namespace Modules::Quorvel::UI
