#pragma once

#include "engine/core/Color.h"

namespace Engine::Ui {

using Color = Core::Color;

} // namespace Engine::Ui
