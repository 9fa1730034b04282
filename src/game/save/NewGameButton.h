#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Button.h"

namespace Modules::Quorvel::Save {

// The menu's "New game": a click on _button shows _confirmation (a panel asking whether to throw
// the round away); there _confirmButton clears the saved round (the RoundArchive of the runtime's
// services) and loads the play scene again, so the level starts fresh, and _cancelButton hides the
// panel and changes nothing. The wallets are not touched. Fields not set are errors logged once at
// wake; without an archive or a scene manager, confirming logs an error and changes nothing.
class NewGameButton : public Engine::Scene::Behaviour {
public:
    static constexpr int PlaySceneIndex = 1;

    NewGameButton() = default;
    // A clone listens to its own buttons once it wakes.
    NewGameButton(const NewGameButton& other)
        : Behaviour(other), _button(other._button), _confirmation(other._confirmation),
          _confirmButton(other._confirmButton), _cancelButton(other._cancelButton) {}

    void Ask();     // shows the confirmation
    void Confirm(); // clears the round and starts the level again
    void Cancel();  // hides the confirmation

    static void Describe(Engine::Scene::TypeDesc<NewGameButton>& d) {
        d.Field("_button", &NewGameButton::_button)
            .Field("_confirmation", &NewGameButton::_confirmation)
            .Field("_confirmButton", &NewGameButton::_confirmButton)
            .Field("_cancelButton", &NewGameButton::_cancelButton);
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Scene::Ref<Engine::Ui::Button> _button;
    Engine::Scene::Ref<Engine::Scene::GameObject> _confirmation;
    Engine::Scene::Ref<Engine::Ui::Button> _confirmButton;
    Engine::Scene::Ref<Engine::Ui::Button> _cancelButton;
    Engine::Core::Event::ListenerId _askListener = 0;
    Engine::Core::Event::ListenerId _confirmListener = 0;
    Engine::Core::Event::ListenerId _cancelListener = 0;
};

} // namespace Modules::Quorvel::Save
