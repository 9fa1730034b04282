#pragma once
// The engine's colour (Core::Color: sRGB, straight alpha, components 0 ... 1) as the renderer uses
// it; the renderer converts to linear for lighting.

#include <cstdint>

#include "engine/core/Color.h"

namespace Engine::Render {

using Color = Core::Color;

// 0xAABBGGRR: the byte order of an RGBA8 vertex attribute on little-endian machines. Components
// are clamped to 0 ... 1.
std::uint32_t PackRgba8(Color color);

} // namespace Engine::Render
