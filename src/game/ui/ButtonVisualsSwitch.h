#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Button.h"

namespace Modules::Quorvel::UI {

// A button's look that follows its interactable flag: every frame `Active` is shown and `Inactive`
// hidden while `Button` is interactable, the reverse while it is not. Unset parts are skipped.
class ButtonVisualsSwitch : public Engine::Scene::Behaviour {
public:
    ButtonVisualsSwitch() = default;
    ButtonVisualsSwitch(const ButtonVisualsSwitch& other)
        : Behaviour(other), _button(other._button), _active(other._active), _inactive(other._inactive) {}

    void Set(Engine::Ui::Button* button, Engine::Scene::GameObject* active,
             Engine::Scene::GameObject* inactive) {
        _button.Set(button);
        _active.Set(active);
        _inactive.Set(inactive);
    }

    static void Describe(Engine::Scene::TypeDesc<ButtonVisualsSwitch>& d) {
        d.Field("Button", &ButtonVisualsSwitch::_button)
            .Field("Active", &ButtonVisualsSwitch::_active)
            .Field("Inactive", &ButtonVisualsSwitch::_inactive);
    }

protected:
    void Awake() override;
    void Update() override;

private:
    Engine::Scene::Ref<Engine::Ui::Button> _button;
    Engine::Scene::Ref<Engine::Scene::GameObject> _active;
    Engine::Scene::Ref<Engine::Scene::GameObject> _inactive;
};

} // namespace Modules::Quorvel::UI
