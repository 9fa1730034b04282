#pragma once

#include <cstdint>

#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "src/ui_core/AScreenSwitcher.h"

namespace Modules::UICore {

// Show enables the canvas, then its raycaster; hide disables both, in the same order.
// Immediate: passes on inside the call, never takes the lock, cannot be stopped.
class CanvasSwitcher : public AScreenSwitcher {
public:
    using AScreenSwitcher::Hide;
    using AScreenSwitcher::Show;

    CanvasSwitcher() = default;
    CanvasSwitcher(const CanvasSwitcher&) = default;

    void Show(std::int32_t current) override;
    void Hide(std::int32_t current) override;

    Engine::Ui::Canvas* Canvas() const { return _canvas.Get(); }
    void SetCanvas(Engine::Ui::Canvas* canvas) { _canvas.Set(canvas); }
    Engine::Ui::GraphicRaycaster* Raycaster() const { return _raycaster.Get(); }
    void SetRaycaster(Engine::Ui::GraphicRaycaster* raycaster) { _raycaster.Set(raycaster); }

    static void Describe(Engine::Scene::TypeDesc<CanvasSwitcher>& d) {
        d.Include<AScreenSwitcher>()
            .Field("_canvas", &CanvasSwitcher::_canvas)
            .Field("_raycaster", &CanvasSwitcher::_raycaster);
    }

private:
    void Apply(bool on);

    Engine::Scene::Ref<Engine::Ui::Canvas> _canvas;
    Engine::Scene::Ref<Engine::Ui::GraphicRaycaster> _raycaster;
};

} // namespace Modules::UICore
