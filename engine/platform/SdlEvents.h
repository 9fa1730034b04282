#pragma once
// Translation of SDL events into the platform's InputEvents (kept apart from SdlPlatform so that
// the rules are testable without a window).

#include "engine/platform/InputEvent.h"
#include "engine/platform/ScreenSize.h"

union SDL_Event;

namespace Engine::Platform {

struct SdlCoordinates {
    ScreenSize Window;   // points: SDL mouse coordinates
    ScreenSize Drawable; // pixels: what InputEvent positions are in
};

// False when the event means nothing to the input (other buttons, key repeats, touches that SDL
// made up from the mouse, window events other than focus, minimise, restore and close).
// Mouse events that SDL made up from touches are translated with FromTouch set (the mapper drops
// them), so the rule lives in one place.
bool TranslateSdlEvent(const SDL_Event& event, const SdlCoordinates& coordinates, InputEvent& out);

} // namespace Engine::Platform
