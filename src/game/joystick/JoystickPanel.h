#pragma once

#include "engine/core/Vector2.h"
#include "engine/ecs/Entity.h"
#include "engine/ecs/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/RectTransform.h"
#include "src/ui_core/AUIEntity.h"

namespace Modules::Quorvel::Joystick {

// The joystick's UI panel on the gameplay screen: a full-screen rectangle holding the joystick
// body (a frame, the base, with a handle, the knob, inside it). The panel only places and shows
// them; JoystickPanelDrawer decides when.
class JoystickPanel : public Modules::UICore::AUIEntity {
public:
    // Holds frame and handle; hidden until a press.
    Engine::Scene::Ref<Engine::Scene::GameObject> JoystickBody;
    Engine::Scene::Ref<Engine::Ui::RectTransform> Frame;
    // Positioned inside the frame, in panel units from the frame's pivot.
    Engine::Scene::Ref<Engine::Ui::RectTransform> Handle;

    JoystickPanel() = default;
    JoystickPanel(const JoystickPanel& other)
        : AUIEntity(other), JoystickBody(other.JoystickBody), Frame(other.Frame), Handle(other.Handle) {}

    // Points the screen entity's JoystickPanelView at this panel, hides the body and takes the
    // panel's own rectangle as the base for conversions.
    void Init(Engine::Ecs::World& world, Engine::Ecs::Entity screen) override;

    // Shows or hides the body; showing also moves the frame under the pointer.
    void SwitchJoystickBody(bool value);
    // Puts the frame's anchored position at a screen point (pixels, bottom-left origin).
    void MoveFrame(Engine::Core::Vector2 position);
    // The frame's anchored position that puts it at `screenPosition`; (0, 0) when the point cannot
    // be converted (no base rectangle yet, or a degenerate one).
    Engine::Core::Vector2 ScreenPointToAnchoredPosition(Engine::Core::Vector2 screenPosition) const;
    bool IsBodyShown() const;

    static void Describe(Engine::Scene::TypeDesc<JoystickPanel>& d) {
        d.Field("JoystickBody", &JoystickPanel::JoystickBody)
            .Field("Frame", &JoystickPanel::Frame)
            .Field("Handle", &JoystickPanel::Handle);
    }

private:
    Engine::Scene::Ref<Engine::Ui::RectTransform> _baseRect;
};

// On the gameplay screen's entity: the panel the drawer works on.
struct JoystickPanelView {
    Engine::Scene::Ref<JoystickPanel> View;
};

} // namespace Modules::Quorvel::Joystick
