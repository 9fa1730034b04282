#pragma once
// Pointer event handlers. A component receives an event by implementing the interface next to its
// component base:
//
//   class TapFX : public Scene::Behaviour, public Ui::IPointerDownHandler {
//     void OnPointerDown(const Ui::PointerEventData& event) override;
//   };
//
// The EventSystem finds the object under the pointer (the top-most UI graphic, else the scene object
// the scene raycast returns) and walks up from it to the first object that has a handler of the
// event's kind; every such handler on that object is called, in component order. Behaviours that are
// disabled or on inactive objects get nothing. Calls happen in frame step 3, on the main thread.

#include "engine/core/Vector2.h"

namespace Engine::Scene {
class GameObject;
}

namespace Engine::Ui {

struct PointerEventData {
    Core::Vector2 Position;      // screen pixels at this event
    Core::Vector2 PressPosition; // screen pixels where the pointer went down
    // The object the pointer is over now (a UI graphic's object or a scene hit); may be null in up.
    Scene::GameObject* Target = nullptr;
    // The object that took the press (down handler, else click handler); null in down.
    Scene::GameObject* PressTarget = nullptr;
    bool OverUi = false; // Target is a UI element
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& event) = 0;
};

// Sent to the object that took the press, wherever the pointer is released.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& event) = 0;
};

// Sent when the pointer goes down and up over the same click handler.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& event) = 0;
};

} // namespace Engine::Ui
