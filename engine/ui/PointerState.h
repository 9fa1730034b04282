#pragma once
// The primary pointer as the UI reads it once per frame (frame step 3). Touch and mouse feed the same
// pointer: the first touch on a phone, the left button on a desktop.

#include "engine/core/Vector2.h"

namespace Engine::Ui {

struct PointerState {
    bool Pressed = false;  // went down during this frame
    bool Held = false;     // down at the end of this frame
    bool Released = false; // went up during this frame (a tap inside one frame: Pressed and Released)
    Core::Vector2 Position; // screen pixels, origin at the bottom-left corner, +y up
};

} // namespace Engine::Ui
