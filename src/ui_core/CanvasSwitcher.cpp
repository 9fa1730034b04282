/*
 * Switches a canvas and its raycaster on or off together, then passes the chain on from `current`
 * before returning.
 */
#include "src/ui_core/CanvasSwitcher.h"

namespace Modules::UICore {

void CanvasSwitcher::Apply(bool on) {
    if (Engine::Ui::Canvas* canvas = _canvas.Get())
        canvas->SetEnabled(on);
    else
        ReportUnset("_canvas");
    // Tested apart from the canvas, so one unset reference does not keep the other from being
    // switched.
    if (Engine::Ui::GraphicRaycaster* raycaster = _raycaster.Get())
        raycaster->SetEnabled(on);
    else
        ReportUnset("_raycaster");
}

void CanvasSwitcher::Show(std::int32_t current) {
    Apply(true);
    ShowNext(current);
}

void CanvasSwitcher::Hide(std::int32_t current) {
    Apply(false);
    HideNext(current);
}

} // namespace Modules::UICore
