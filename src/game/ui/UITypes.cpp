/*
 * Binds name strings to component types and to a method that UI events can call. Both functions
 * only fill the registry they are given, so a new component or action needs its line here.
 */
#include "src/game/ui/UITypes.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/ActionRegistry.h"
#include "src/game/ui/ButtonVisualsSwitch.h"
#include "src/game/ui/CurrentLevelPanel.h"
#include "src/game/ui/ResourcesCounterView.h"

namespace Modules::Quorvel::UI {

void RegisterUITypes(Engine::Scene::TypeRegistry& types) {
    types.Register<ResourcesCounterView>("ResourcesCounterView");
    types.Register<CurrentLevelPanel>("CurrentLevelPanel");
    types.Register<ButtonVisualsSwitch>("ButtonVisualsSwitch");
}

void RegisterUIActions(Engine::Ui::ActionRegistry& actions) {
    actions.Register<CurrentLevelPanel>("UpdateView", &CurrentLevelPanel::UpdateView);
}

} // namespace Modules::Quorvel::UI
