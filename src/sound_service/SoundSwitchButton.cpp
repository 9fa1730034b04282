/*
 * Connects a pressable button to one of the two switches in the application container's
 * SoundSettings. Awake looks the settings up once and keeps a plain pointer; presses go through
 * the setters, and the views are then redrawn from what the settings report. The button keeps no
 * on/off state of its own, so the settings remain the single source.
 */
#include "src/sound_service/SoundSwitchButton.h"

#include <string>

#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/tween/TweenEngine.h"
#include "src/container/InjectorException.h"
#include "src/container/MonoContainer.h"
#include "src/sound_service/SoundSettings.h"

namespace Modules::SoundService {

void SoundSwitchButton::Awake() {
    Modules::Container::AppContainer* app = Modules::Container::AppContainer::Instance();
    if (app == nullptr) {
        Engine::Core::Log::Error("SoundSwitchButton on \"" + Name() +
                                     "\": there is no application container to fetch SoundSettings from; the "
                                     "switch does nothing",
                                 Name());
    } else {
        try {
            _settings = &app->Component<SoundSettings>();
        } catch (const Modules::Container::InjectorException& error) {
            Engine::Core::Log::Error("SoundSwitchButton on \"" + Name() + "\": " + error.what() +
                                         "; the switch does nothing",
                                     Name());
        }
    }
    // Runs after a failed lookup too: IsOn is then false, so the button shows its off view.
    UpdateView();
}

bool SoundSwitchButton::IsOn() const {
    if (_settings == nullptr) return false;
    return Switch == SoundSwitchKind::Sound ? _settings->SoundEnabled() : _settings->MusicEnabled();
}

// Refreshes this button only. SoundSettings notifies nobody, so after a change made elsewhere this
// has to be called for the view to follow. Either view may be unset.
void SoundSwitchButton::UpdateView() {
    const bool on = IsOn();
    if (Engine::Scene::Transform* active = _activeView.Get()) active->GetGameObject().SetActive(on);
    if (Engine::Scene::Transform* inactive = _inActiveView.Get()) inactive->GetGameObject().SetActive(!on);
}

void SoundSwitchButton::OnPointerDown(const Engine::Ui::PointerEventData& /*event*/) {
    if (_settings == nullptr) return;
    if (Switch == SoundSwitchKind::Sound) {
        // The setter applies the new state to its audio service at once, so the tap played below
        // comes after the change: switching sound on is heard, switching it off is not.
        _settings->SetSound(!_settings->SoundEnabled());
    } else {
        _settings->SetMusic(!_settings->MusicEnabled());
    }
    UpdateView();
    // The sound bank's button tap (heard only while sound is on).
    if (auto* audio = GetRuntime().Services().Get<Engine::Audio::AudioService>()) audio->Play("tap");
    if (auto* tweens = Engine::Tween::TweenEngine::Find(GetRuntime())) {
        // Ends a pop still running from an earlier press, so that two tweens do not drive the same
        // scale. The new one starts at 1.1 and ends at 1.0 whatever the scale was, so quick
        // presses do not add up.
        tweens->KillAll(GetTransform());
        tweens->DoScale(GetTransform(), 1.0f, PopSeconds).From(PopScale);
    }
}

} // namespace Modules::SoundService
