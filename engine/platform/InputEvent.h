#pragma once
// One input event as a backend reports it, already in drawable pixels with the origin at the
// bottom-left (see InputState.h). Backends translate their native events into these; InputMapper
// turns a frame's worth of them into an InputState.

#include <cstdint>
#include <string>

#include "engine/core/Vector2.h"

namespace Engine::Platform {

enum class InputEventKind {
    MouseDown, // left button only; other buttons are not reported
    MouseUp,
    MouseMove,
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel, // the system took the touch away: releases the pointer
    Key,         // a key went down (no auto-repeat)
    FocusLost,   // the window lost keyboard focus
    FocusGained,
    EnterBackground, // the app went to the background (phones) or was minimised
    EnterForeground,
    Quit // window closed
};

struct InputEvent {
    InputEventKind Kind = InputEventKind::MouseMove;
    Core::Vector2 Position;    // pointer kinds
    std::int64_t FingerId = 0; // touch kinds
    // Mouse kinds: the event was synthesised by the system from a touch, which arrives on its own
    // as a touch event as well; the mapper drops these so a tap never presses twice.
    bool FromTouch = false;
    std::string Key; // Key: the key's name, "S", "Escape", "Space"
};

} // namespace Engine::Platform
