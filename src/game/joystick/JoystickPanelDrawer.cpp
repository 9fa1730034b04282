/*
 * Carries JoystickData over to the panel, reading the press, hold and release filters only for
 * whether they are empty.
 */
#include "src/game/joystick/JoystickPanelDrawer.h"

namespace Modules::Quorvel::Joystick {

void JoystickPanelDrawer::Run() {
    if (_view->IsEmpty() || _gameplay->IsEmpty()) return;
    const float handleScale = _joystickConfig.Radius * _joystickConfig.HandleRange;
    for (int v : *_view) {
        JoystickPanel* panel = _view->Get<JoystickPanelView>(v).View.Get();
        if (panel == nullptr) continue; // the screen object is gone
        for (int j : *_joystick) {
            const JoystickData& data = _joystick->Get<JoystickData>(j);
            if (!_down->IsEmpty()) panel->SwitchJoystickBody(true);
            if (!_hold->IsEmpty() && !panel->IsBodyShown()) panel->SwitchJoystickBody(true);
            if (auto* handle = panel->Handle.Get()) handle->SetAnchoredPosition(data.Input * handleScale);
            // Comes after the body is shown, so the base position replaces the pointer position
            // that showing gave the frame.
            if (_joystickConfig.isDynamic) panel->MoveFrame(data.BodyPosition);
            // Last, so a press and release in one frame leave the body hidden.
            if (!_up->IsEmpty()) panel->SwitchJoystickBody(false);
        }
    }
}

} // namespace Modules::Quorvel::Joystick
