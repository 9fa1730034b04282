#pragma once

#include "engine/core/Color.h"

namespace Engine::Anim {

using Color = Core::Color;

} // namespace Engine::Anim
