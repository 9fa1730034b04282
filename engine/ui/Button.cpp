/*
 * Turns pointer events into a pressed flag, a tint and a click. Press, release and interactable
 * changes end in ApplyTint, which derives the colour from the current flags, so no earlier tint
 * has to be remembered. Pointer clicks and clicks made from code share Click and its check.
 */
#include "engine/ui/Button.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/EventSystem.h"

namespace Engine::Ui {

Button::Button(const Button& other)
    : Behaviour(other), OnClick(other.OnClick), Transition(other.Transition),
      TargetGraphic(other.TargetGraphic), NormalColor(other.NormalColor), PressedColor(other.PressedColor),
      DisabledColor(other.DisabledColor), _interactable(other._interactable) {}

void Button::SetInteractable(bool interactable) {
    _interactable = interactable;
    // Without dropping the press, a button made interactable again while the pointer is still down
    // would show PressedColor.
    if (!interactable) {
        _pressed = false;
    }
    ApplyTint();
}

void Button::Click() {
    if (!IsInteractable()) return;
    OnClick.Invoke();
    if (const auto* events = GetRuntime().Services().Get<EventSystem>()) events->NotifyClick(*this);
}

void Button::OnPointerDown(const PointerEventData&) {
    if (IsInteractable()) {
        _pressed = true;
        ApplyTint();
    }
}

void Button::OnPointerUp(const PointerEventData&) {
    _pressed = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) {
    Click();
}

void Button::OnEnable() {
    ApplyTint();
}

void Button::OnDisable() {
    _pressed = false;
    // NormalColor is set directly because ApplyTint would leave a non-interactable button's
    // graphic in DisabledColor.
    if (Graphic* target = Target(); target != nullptr && Transition == ButtonTransition::ColorTint) {
        target->SetTint(NormalColor);
    }
}

Graphic* Button::Target() const {
    if (Graphic* target = TargetGraphic.Get()) {
        return target;
    }
    return GetComponent<Graphic>();
}

void Button::ApplyTint() {
    Graphic* target = Target();
    if (target == nullptr || Transition != ButtonTransition::ColorTint) {
        return;
    }
    // Not interactable outranks pressed.
    if (!_interactable) {
        target->SetTint(DisabledColor);
    } else if (_pressed) {
        target->SetTint(PressedColor);
    } else {
        target->SetTint(NormalColor);
    }
}

} // namespace Engine::Ui
