#pragma once
// Test hook: find a UI element by name and press it the way a finger would. Tap queues pointer
// states on the EventSystem (press in the next frame, release in the one after) at the element's
// centre, so the press takes the normal path: whatever is top-most there gets it.
//
//   UiTestDriver driver(eventSystem);
//   ASSERT_TRUE(driver.Tap("PlayButton"));
//   runtime.Tick(dt); runtime.Tick(dt);   // down, then up and click

#include <optional>
#include <string_view>

#include "engine/core/Vector2.h"

namespace Engine::Scene {
class GameObject;
}

namespace Engine::Ui {

class EventSystem;

class UiTestDriver {
public:
    using Vector2 = Core::Vector2;

    explicit UiTestDriver(EventSystem& system) : _system(system) {}

    // The active object of that name among the elements of enabled canvases; the top-most when there
    // are several (with a warning). Null when none.
    Scene::GameObject* Find(std::string_view name) const;
    // The element's centre in screen pixels; nullopt when it is not found, has no RectTransform or
    // (world space) the camera hook cannot place it.
    std::optional<Vector2> ScreenPoint(std::string_view name) const;

    // Queues a tap at the element's centre. False, with an error naming the element, when it is not
    // found or its centre is off the screen.
    bool Tap(std::string_view name);
    void TapAt(Vector2 screen);
    // Lower-level steps, one frame each.
    void Press(Vector2 screen);
    void Hold(Vector2 screen, int frames = 1);
    void Release(Vector2 screen);

private:
    EventSystem& _system;
};

} // namespace Engine::Ui
