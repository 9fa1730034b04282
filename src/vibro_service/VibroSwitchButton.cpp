/*
 * Drives the on-screen toggle: waking looks up the settings once and keeps a plain pointer, and a
 * press goes through that pointer to flip, save and redraw. The views are drawn from the
 * process-wide flag, not from the fetched settings, so they show a state even when the lookup
 * failed.
 */
#include "src/vibro_service/VibroSwitchButton.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/tween/TweenEngine.h"
#include "src/container/InjectorException.h"
#include "src/container/MonoContainer.h"

namespace Modules::VibroService {

void VibroSwitchButton::Awake() {
    Modules::Container::AppContainer* app = Modules::Container::AppContainer::Instance();
    if (app == nullptr) {
        Engine::Core::Log::Error(
            "VibroSwitchButton on \"" + Name() +
                "\": there is no application container to fetch VibroSettings from; the switch "
                "does nothing",
            Name());
    } else {
        // A failed lookup arrives as an exception; catching it lets waking go on to UpdateView
        // with _playerSettings still null, which OnPointerDown tests.
        try {
            _playerSettings = &app->Component<VibroSettings>();
        } catch (const Modules::Container::InjectorException& error) {
            Engine::Core::Log::Error("VibroSwitchButton on \"" + Name() + "\": " + error.what() +
                                         "; the switch does nothing",
                                     Name());
        }
    }
    UpdateView();
}

void VibroSwitchButton::UpdateView() {
    const bool enabled = VibroSettings::VibroEnabled();
    if (Engine::Scene::Transform* active = _activeView.Get()) active->GetGameObject().SetActive(enabled);
    if (Engine::Scene::Transform* inactive = _inActiveView.Get())
        inactive->GetGameObject().SetActive(!enabled);
}

void VibroSwitchButton::OnPointerDown(const Engine::Ui::PointerEventData& /*event*/) {
    if (_playerSettings == nullptr) return;
    // The flip starts from the process-wide flag, because SetVibroEnabled can change that one
    // alone; SetVibro then brings both copies into line.
    _playerSettings->SetVibro(!VibroSettings::VibroEnabled());
    UpdateView();
    if (auto* tweens = Engine::Tween::TweenEngine::Find(GetRuntime())) {
        tweens->KillAll(GetTransform());
        tweens->DoScale(GetTransform(), 1.0f, PopSeconds).From(PopScale);
    }
}

} // namespace Modules::VibroService
