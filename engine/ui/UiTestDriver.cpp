/*
 * Finds UI elements by name and plays pointer input on them. Find walks the current layers,
 * ScreenPoint turns the match into pixels, and Tap checks that point before scripting a press and
 * a release there. Press, Hold and Release each hand samples to the EventSystem through
 * ScriptPointer, so a drawn-out gesture is made by calling them in that order.
 */
#include "engine/ui/UiTestDriver.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/Layout.h"

namespace Engine::Ui {

Scene::GameObject* UiTestDriver::Find(std::string_view name) const {
    Scene::GameObject* found = nullptr;
    int matches = 0;
    for (const Detail::CanvasLayer& layer : _system.CurrentLayers()) {
        Detail::WalkLayer(layer, [&](const Detail::WalkNode& node) {
            if (node.Object->Name() == name) {
                found = node.Object; // back to front: the last match is the top-most
                ++matches;
            }
        });
    }
    // Duplicates only cause a warning; the top-most match is still returned, and null means no
    // match.
    if (matches > 1) {
        Core::Log::Warning("UiTestDriver: " + std::to_string(matches) + " UI elements are named '" +
                           std::string(name) + "'; using the top-most");
    }
    return found;
}

std::optional<Core::Vector2> UiTestDriver::ScreenPoint(std::string_view name) const {
    Scene::GameObject* object = Find(name);
    const RectTransform* rect = object != nullptr ? object->GetComponent<RectTransform>() : nullptr;
    if (rect == nullptr) {
        return std::nullopt;
    }
    const Canvas* root = rect->RootCanvas();
    const Rect local = rect->GetRect();
    // Uses the centre, not the pivot: a 100 x 40 rectangle with its pivot at (0, 0) gives the
    // local point (50, 20).
    const Core::Vector3 centre = rect->GetTransform().TransformPoint({local.Center().x, local.Center().y, 0.0f});
    if (root == nullptr || root->Mode == RenderMode::ScreenSpaceOverlay) {
        return Vector2{centre.x, centre.y};
    }
    const UiCamera& camera = _system.Camera();
    // Tested first because calling an empty std::function throws.
    if (!camera.WorldToScreenPoint) {
        return std::nullopt;
    }
    return camera.WorldToScreenPoint(centre);
}

bool UiTestDriver::Tap(std::string_view name) {
    const std::optional<Vector2> point = ScreenPoint(name);
    if (!point) {
        Core::Log::Error("UiTestDriver: no visible UI element named '" + std::string(name) +
                         "' (or, on a world-space canvas, no camera hook to place it)");
        return false;
    }
    const Vector2 screen = _system.ScreenSize();
    // The edges count as on the screen: at a width of 1920, x = 1920 passes and 1921 fails.
    if (point->x < 0.0f || point->y < 0.0f || point->x > screen.x || point->y > screen.y) {
        Core::Log::Error("UiTestDriver: UI element '" + std::string(name) + "' has its centre off the screen");
        return false;
    }
    TapAt(*point);
    return true;
}

void UiTestDriver::TapAt(Vector2 screen) {
    Press(screen);
    Release(screen);
}

void UiTestDriver::Press(Vector2 screen) {
    // The flags tell the phases apart: Press sets the first two, Hold only the second, Release
    // only the third.
    _system.ScriptPointer({true, true, false, screen});
}

void UiTestDriver::Hold(Vector2 screen, int frames) {
    // One sample for each frame asked for; a count of zero or less scripts nothing.
    for (int i = 0; i < frames; ++i) {
        _system.ScriptPointer({false, true, false, screen});
    }
}

void UiTestDriver::Release(Vector2 screen) {
    _system.ScriptPointer({false, false, true, screen});
}

} // namespace Engine::Ui
