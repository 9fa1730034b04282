#pragma once
// The engine's colour (Core::Color: sRGB, straight alpha, components 0 ... 1) as the renderer uses
// it; the renderer converts to linear for lighting.

#include <cstdint>

#include "engine/core/Color.h"

namespace Engine::Render {

using Color = Core::Color;

namespace Detail {
// NaN gives 0, as a negative value does.
inline std::uint32_t UnitByte(float v) {
    const float clamped = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    return static_cast<std::uint32_t>(clamped * 255.0f + 0.5f);
}
} // namespace Detail

// 0xAABBGGRR: the byte order of an RGBA8 vertex attribute on little-endian machines. Components
// are clamped to 0 ... 1 (NaN counts as 0). Inline: it runs once per instance per frame.
inline std::uint32_t PackRgba8(Color color) {
    return Detail::UnitByte(color.r) | (Detail::UnitByte(color.g) << 8) | (Detail::UnitByte(color.b) << 16) |
           (Detail::UnitByte(color.a) << 24);
}

} // namespace Engine::Render
