/*
 * Shows the joystick body and places its frame by turning screen pixels into an anchored position.
 * Init stores the panel's own rectangle, which that conversion needs, so it has to run before the
 * frame is moved. Missing references are logged there, and the other methods test for null again
 * before using one.
 */
#include "src/game/joystick/JoystickPanel.h"

#include "engine/core/Log.h"
#include "engine/ui/RectTransformUtility.h"
#include "src/user_input/PrimaryPointer.h"

namespace Modules::Quorvel::Joystick {

using Engine::Core::Vector2;

void JoystickPanel::Init(Engine::Ecs::World&, Engine::Ecs::Entity screen) {
    screen.Get<JoystickPanelView>().View.Set(this);
    if (auto* body = JoystickBody.Get()) body->SetActive(false);
    _baseRect.Set(GetComponent<Engine::Ui::RectTransform>());
    if (!_baseRect) Engine::Core::Log::Error("JoystickPanel: its object has no RectTransform", Name());
    if (!Frame) Engine::Core::Log::Error("JoystickPanel: Frame is not set", Name());
    if (!Handle) Engine::Core::Log::Error("JoystickPanel: Handle is not set", Name());
}

void JoystickPanel::SwitchJoystickBody(bool value) {
    if (auto* body = JoystickBody.Get()) body->SetActive(value);
    if (value) MoveFrame(Modules::UserInput::PrimaryPointer(GetRuntime()).Current().Position);
}

void JoystickPanel::MoveFrame(Vector2 position) {
    if (auto* frame = Frame.Get()) frame->SetAnchoredPosition(ScreenPointToAnchoredPosition(position));
}

Vector2 JoystickPanel::ScreenPointToAnchoredPosition(Vector2 screenPosition) const {
    const Engine::Ui::RectTransform* base = _baseRect.Get();
    const Engine::Ui::RectTransform* frame = Frame.Get();
    if (base == nullptr || frame == nullptr) return Vector2::Zero();
    Vector2 local;
    if (!Engine::Ui::ScreenPointToLocalPointInRectangle(*base, screenPosition, local)) return Vector2::Zero();
    const Vector2 size = base->GetRect().Size();
    // Adding pivot x size measures the point from the rectangle's bottom-left corner; subtracting
    // anchor x size then measures it from the frame's anchor. With size (1000, 500), pivot (0.5,
    // 0.5) and anchor (0, 0), local (-200, 50) becomes (300, 300).
    return local - Vector2::Scale(frame->AnchorMax(), size) + Vector2::Scale(base->Pivot(), size);
}

bool JoystickPanel::IsBodyShown() const {
    const auto* body = JoystickBody.Get();
    return body != nullptr && body->ActiveSelf();
}

} // namespace Modules::Quorvel::Joystick
