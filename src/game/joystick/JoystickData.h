#pragma once

#include "engine/core/Vector2.h"

namespace Modules::Quorvel::Joystick {

// The joystick's output, on the one entity JoystickSystem makes.
struct JoystickData {
    // x right, y up; each component in [-1, 1]; length at most 1 unless both snaps are on (then up
    // to the square root of 2 on the diagonals).
    Engine::Core::Vector2 Input;
    // Where the base sits, screen pixels from the bottom-left corner.
    Engine::Core::Vector2 BodyPosition;
};

} // namespace Modules::Quorvel::Joystick
