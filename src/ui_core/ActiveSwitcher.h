#pragma once

#include <cstdint>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "src/ui_core/AScreenSwitcher.h"

namespace Modules::UICore {

// Show activates _screen, hide deactivates it.
// Immediate: passes on inside the call, never takes the lock, cannot be stopped.
class ActiveSwitcher : public AScreenSwitcher {
public:
    using AScreenSwitcher::Hide;
    using AScreenSwitcher::Show;

    ActiveSwitcher() = default;
    ActiveSwitcher(const ActiveSwitcher&) = default;

    void Show(std::int32_t current) override;
    void Hide(std::int32_t current) override;

    Engine::Scene::GameObject* Target() const { return _screen.Get(); }
    void SetTarget(Engine::Scene::GameObject* target) { _screen.Set(target); }

    static void Describe(Engine::Scene::TypeDesc<ActiveSwitcher>& d) {
        d.Include<AScreenSwitcher>().Field("_screen", &ActiveSwitcher::_screen);
    }

private:
    void Apply(bool on);

    Engine::Scene::Ref<Engine::Scene::GameObject> _screen;
};

} // namespace Modules::UICore
