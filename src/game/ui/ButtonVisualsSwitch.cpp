/*
 * Copies a button's interactable flag onto two objects by polling it each frame, so code that
 * changes the flag need not report it. A button missing at Awake is logged there, and Update
 * leaves both objects alone while it is missing.
 */
#include "src/game/ui/ButtonVisualsSwitch.h"

#include "engine/core/Log.h"

namespace Modules::Quorvel::UI {

void ButtonVisualsSwitch::Awake() {
    if (_button.Get() != nullptr) return;
    Engine::Core::Log::Error(
        "ButtonVisualsSwitch on \"" + Name() + "\" has no Button set; its look never changes", Name());
}

void ButtonVisualsSwitch::Update() {
    const Engine::Ui::Button* button = _button.Get();
    if (button == nullptr) return;
    const bool interactable = button->Interactable();
    // SetActive only on a change: activation runs the objects' enable hooks.
    if (Engine::Scene::GameObject* active = _active.Get();
        active != nullptr && active->ActiveSelf() != interactable)
        active->SetActive(interactable);
    // Equal flags are the wrong state here: with interactable true and this object active, it is
    // switched off.
    if (Engine::Scene::GameObject* inactive = _inactive.Get();
        inactive != nullptr && inactive->ActiveSelf() == interactable)
        inactive->SetActive(!interactable);
}

} // namespace Modules::Quorvel::UI
