#pragma once

#include "engine/core/Color.h"

namespace Engine::Camera {

using Color = Core::Color;

} // namespace Engine::Camera
