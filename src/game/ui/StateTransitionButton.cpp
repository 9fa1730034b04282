/*
 * Turns the button's stored state into a request to StateFactory, and registers the state buttons
 * by name. CreateState takes the state as a template argument, so the run-time value needs a
 * switch with one case per state.
 */
#include "src/game/ui/StateTransitionButton.h"

#include "engine/scene/TypeRegistry.h"
#include "src/event_group/StateFactory.h"
#include "src/game/ui/TTSButton.h"

namespace Modules::Quorvel::UI {

using Modules::EventGroup::StateFactory;

void StateTransitionButton::Do() {
    if (_world == nullptr) return;
    // A new enumerator needs its own case here and a Value line in the enum's Describe; without
    // the case a click does nothing.
    switch (_state) {
    case States::NextLevelState:
        StateFactory::CreateState<Modules::EventGroup::NextLevelState>(*_world);
        break;
    case States::GamePlayState:
        StateFactory::CreateState<Modules::EventGroup::GamePlayState>(*_world);
        break;
    case States::RoundCompletedState:
        StateFactory::CreateState<Modules::EventGroup::RoundCompletedState>(*_world);
        break;
    case States::RoundFailedState:
        StateFactory::CreateState<Modules::EventGroup::RoundFailedState>(*_world);
        break;
    case States::RestartRoundState:
        StateFactory::CreateState<Modules::EventGroup::RestartRoundState>(*_world);
        break;
    }
}

void RegisterStateButtonTypes(Engine::Scene::TypeRegistry& types) {
    types.Register<StateTransitionButton>("StateTransitionButton");
    types.Register<TTSButton>("TTSButton");
}

} // namespace Modules::Quorvel::UI
