/*
 * Switches one graphic raycaster and passes the chain on in the same call, even when the reference
 * is unset and merely reported.
 */
#include "src/ui_core/RaycasterSwitcher.h"

namespace Modules::UICore {

void RaycasterSwitcher::Apply(bool on) {
    if (Engine::Ui::GraphicRaycaster* raycaster = _raycaster.Get())
        raycaster->SetEnabled(on);
    else
        ReportUnset("_raycaster");
}

void RaycasterSwitcher::Show(std::int32_t current) {
    Apply(true);
    ShowNext(current);
}

void RaycasterSwitcher::Hide(std::int32_t current) {
    Apply(false);
    HideNext(current);
}

} // namespace Modules::UICore
