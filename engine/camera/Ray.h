#pragma once
// A half-line from Origin along Direction (unit length when made by a Camera).

#include "engine/core/Vector3.h"

namespace Engine::Camera {

struct Ray {
    Core::Vector3 Origin;
    Core::Vector3 Direction{0.0f, 0.0f, 1.0f};

    Core::Vector3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

} // namespace Engine::Camera
