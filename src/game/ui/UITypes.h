#pragma once
// Document names of the game's counters and labels, and the actions UI events can call on them.

namespace Engine::Scene {
class TypeRegistry;
}
namespace Engine::Ui {
class ActionRegistry;
}

namespace Modules::Quorvel::UI {

// Components ResourcesCounterView, CurrentLevelPanel, ButtonVisualsSwitch.
void RegisterUITypes(Engine::Scene::TypeRegistry& types);

// CurrentLevelPanel "UpdateView".
void RegisterUIActions(Engine::Ui::ActionRegistry& actions);

} // namespace Modules::Quorvel::UI
