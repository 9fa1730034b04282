#pragma once
// What the game reads of the input each frame (frame step 2 fills it): one primary pointer and the
// keys pressed this frame. Backend-neutral: the SDL backend, the headless backend and scripted
// input all produce this, so everything above sees the same pointer.
//
// Screen positions are in drawable pixels with the origin at the bottom-left corner of the
// drawable (x right, y up), as scene engines report them: on a high-DPI display a window of
// 1280 × 720 points may report positions up to 2560 × 1440.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"

namespace Engine::Platform {

struct PointerState {
    // Went down during this frame (it may also have gone up again in the same frame).
    bool Pressed = false;
    // Down at the end of this frame's input poll.
    bool Held = false;
    // Went up (or was cancelled) during this frame.
    bool Released = false;
    // Last known position, pixels, origin bottom-left; kept after release.
    Core::Vector2 Position;
    // The gesture was (or is) a touch rather than the mouse.
    bool IsTouch = false;
};

struct InputState {
    PointerState Pointer;
    // Key names pressed down this frame, in order, without auto-repeat ("S", "Escape", "Space").
    std::vector<std::string> KeysPressed;
    // A window close or Escape asked the application to end.
    bool QuitRequested = false;

    // Whether `name` was pressed this frame; names compare case-insensitively ("s" == "S").
    bool KeyPressed(std::string_view name) const;
};

// Case-insensitive ASCII comparison of key names.
bool SameKeyName(std::string_view a, std::string_view b);

} // namespace Engine::Platform
