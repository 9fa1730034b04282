#pragma once
// What the UI needs from the main camera for world-space canvases; the camera module (or the game's
// glue) fills it in on the EventSystem. Screen-space overlay canvases need no camera.

#include <functional>
#include <optional>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace Engine::Ui {

struct ScreenRay {
    Core::Vector3 Origin;
    Core::Vector3 Direction; // need not be normalised
};

struct UiCamera {
    // The ray through a screen point (pixels, bottom-left origin); nullopt when there is no camera.
    std::function<std::optional<ScreenRay>(Core::Vector2 screen)> ScreenPointToRay;
    // A world point's screen position in pixels; nullopt behind the camera or without one.
    std::function<std::optional<Core::Vector2>(Core::Vector3 world)> WorldToScreenPoint;
};

} // namespace Engine::Ui
