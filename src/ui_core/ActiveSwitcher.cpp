/*
 * Sets the target object's active state, then starts the next step of the same chain within the
 * same call.
 */
#include "src/ui_core/ActiveSwitcher.h"

namespace Modules::UICore {

// An unset target is reported but does not break the chain, as Show and Hide pass on regardless.
void ActiveSwitcher::Apply(bool on) {
    if (Engine::Scene::GameObject* target = _screen.Get())
        target->SetActive(on);
    else
        ReportUnset("_screen");
}

void ActiveSwitcher::Show(std::int32_t current) {
    Apply(true);
    ShowNext(current);
}

void ActiveSwitcher::Hide(std::int32_t current) {
    Apply(false);
    HideNext(current);
}

} // namespace Modules::UICore
