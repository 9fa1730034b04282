#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/PointerEvents.h"
#include "src/vibro_service/VibroSettings.h"

namespace Modules::VibroService {

// The on-screen vibration toggle. When its object wakes it fetches the VibroSettings of the
// application container and shows _activeView's object (vibration on) or _inActiveView's (off).
// A pointer going down on it flips the switch (saved at once), swaps the views and restarts a short
// pop of its own transform: scale 1.1 back to 1 over 0.2 s (tweens already on it are killed first).
//
// Without an application container or a VibroSettings in it, the lookup's error is logged when the
// object wakes and presses change nothing. The object needs a graphic that takes hits.
class VibroSwitchButton : public Engine::Scene::Behaviour, public Engine::Ui::IPointerDownHandler {
public:
    static constexpr float PopScale = 1.1f;
    static constexpr float PopSeconds = 0.2f;

    Engine::Scene::Ref<Engine::Scene::Transform> _activeView;
    Engine::Scene::Ref<Engine::Scene::Transform> _inActiveView;

    VibroSwitchButton() = default;
    VibroSwitchButton(const VibroSwitchButton& other)
        : Behaviour(other), _activeView(other._activeView), _inActiveView(other._inActiveView) {}

    void OnPointerDown(const Engine::Ui::PointerEventData& event) override;
    // Shows the view that matches VibroSettings::VibroEnabled().
    void UpdateView();
    // Null until the object has woken, or when the lookup failed.
    VibroSettings* Settings() const { return _playerSettings; }

    static void Describe(Engine::Scene::TypeDesc<VibroSwitchButton>& d) {
        d.Field("_activeView", &VibroSwitchButton::_activeView)
            .Field("_inActiveView", &VibroSwitchButton::_inActiveView);
    }

protected:
    void Awake() override;

private:
    VibroSettings* _playerSettings = nullptr;
};

} // namespace Modules::VibroService
