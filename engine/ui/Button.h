#pragma once
// Button: invokes OnClick when the pointer goes down and up over it while it is interactable.
//
// The pointer reaches it through a graphic on its object or a child (its Image, a label); a button
// that is not interactable still takes the hit, so a greyed-out control never lets a tap through to
// what lies behind it, but it does not click. Its target graphic (the Graphic on its object unless
// set) is tinted by state: DisabledColor while not interactable, PressedColor while held down,
// NormalColor otherwise; the tint multiplies the graphic's own colour.

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace Engine::Ui {

enum class ButtonTransition { None, ColorTint };
inline void Describe(Scene::EnumDesc<ButtonTransition>& d) {
    d.Value("None", ButtonTransition::None).Value("ColorTint", ButtonTransition::ColorTint);
}

class Button final : public Scene::Behaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
public:
    UiEvent OnClick;
    ButtonTransition Transition = ButtonTransition::ColorTint;
    Scene::Ref<Graphic> TargetGraphic; // null: the Graphic on this object
    Color NormalColor = Color::White();
    Color PressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    Button() = default;
    // Copies the settings and the stored calls of OnClick, not its code listeners nor the press.
    Button(const Button& other);

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // Interactable, enabled and on an active object: a click would fire.
    bool IsInteractable() const { return _interactable && IsActiveAndEnabled(); }
    // Between a pointer down on it and the pointer's release.
    bool IsPressed() const { return _pressed; }

    // Fires OnClick as a click would, if interactable (tests and keyboard shortcuts).
    void Click();

    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;
    void OnPointerClick(const PointerEventData& event) override;

    // Re-applies the state tint; call it after changing the colours or the target graphic.
    void ApplyTint();

    static void Describe(Scene::TypeDesc<Button>& d) {
        d.Field("Interactable", &Button::_interactable)
            .Field("OnClick", &Button::OnClick)
            .Field("Transition", &Button::Transition)
            .Field("TargetGraphic", &Button::TargetGraphic)
            .Field("NormalColor", &Button::NormalColor)
            .Field("PressedColor", &Button::PressedColor)
            .Field("DisabledColor", &Button::DisabledColor);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Graphic* Target() const;

    bool _interactable = true;
    bool _pressed = false;
};

} // namespace Engine::Ui
