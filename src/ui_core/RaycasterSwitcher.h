#pragma once

#include <cstdint>

#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/GraphicRaycaster.h"
#include "src/ui_core/AScreenSwitcher.h"

namespace Modules::UICore {

// Show enables the graphic raycaster, hide disables it.
// Immediate: passes on inside the call, never takes the lock, cannot be stopped.
class RaycasterSwitcher : public AScreenSwitcher {
public:
    using AScreenSwitcher::Hide;
    using AScreenSwitcher::Show;

    RaycasterSwitcher() = default;
    RaycasterSwitcher(const RaycasterSwitcher&) = default;

    void Show(std::int32_t current) override;
    void Hide(std::int32_t current) override;

    Engine::Ui::GraphicRaycaster* Raycaster() const { return _raycaster.Get(); }
    void SetRaycaster(Engine::Ui::GraphicRaycaster* raycaster) { _raycaster.Set(raycaster); }

    static void Describe(Engine::Scene::TypeDesc<RaycasterSwitcher>& d) {
        d.Include<AScreenSwitcher>().Field("_raycaster", &RaycasterSwitcher::_raycaster);
    }

private:
    void Apply(bool on);

    Engine::Scene::Ref<Engine::Ui::GraphicRaycaster> _raycaster;
};

} // namespace Modules::UICore
