/*
 * Packs a colour into 32 bits, red lowest and alpha highest, rounding to the nearest step: 0.5
 * becomes 128.
 */
#include "engine/render/Color.h"

namespace Engine::Render {

namespace {
std::uint32_t Byte(float v) {
    const float clamped = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<std::uint32_t>(clamped * 255.0f + 0.5f);
}
} // namespace

std::uint32_t PackRgba8(Color color) {
    return Byte(color.r) | (Byte(color.g) << 8) | (Byte(color.b) << 16) | (Byte(color.a) << 24);
}

} // namespace Engine::Render
