#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/PointerEvents.h"

namespace Modules::SoundService {

class SoundSettings;

enum class SoundSwitchKind { Sound = 0, Music = 1 };
inline void Describe(Engine::Scene::EnumDesc<SoundSwitchKind>& d) {
    d.Value("Sound", SoundSwitchKind::Sound).Value("Music", SoundSwitchKind::Music);
}

// An on-screen toggle for the sound effects or the music. When its object wakes it fetches the
// SoundSettings of the application container and shows _activeView's object (on) or
// _inActiveView's (off); a pointer going down on it flips its switch (saved at once), swaps the
// views and pops its transform a little. Without the settings the lookup's error is logged once and
// presses change nothing.
class SoundSwitchButton : public Engine::Scene::Behaviour, public Engine::Ui::IPointerDownHandler {
public:
    static constexpr float PopScale = 1.1f;
    static constexpr float PopSeconds = 0.2f;

    SoundSwitchKind Switch = SoundSwitchKind::Sound;
    Engine::Scene::Ref<Engine::Scene::Transform> _activeView;
    Engine::Scene::Ref<Engine::Scene::Transform> _inActiveView;

    SoundSwitchButton() = default;
    SoundSwitchButton(const SoundSwitchButton& other)
        : Behaviour(other), Switch(other.Switch), _activeView(other._activeView),
          _inActiveView(other._inActiveView) {}

    void OnPointerDown(const Engine::Ui::PointerEventData& event) override;
    void UpdateView();
    bool IsOn() const;
    SoundSettings* Settings() const { return _settings; }

    static void Describe(Engine::Scene::TypeDesc<SoundSwitchButton>& d) {
        d.Field("Switch", &SoundSwitchButton::Switch)
            .Field("_activeView", &SoundSwitchButton::_activeView)
            .Field("_inActiveView", &SoundSwitchButton::_inActiveView);
    }

protected:
    void Awake() override;

private:
    SoundSettings* _settings = nullptr;
};

} // namespace Modules::SoundService
