#include "engine/render/Color.h"

namespace Engine::Render {

namespace {
std::uint32_t Byte(float v) {
    const float clamped = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<std::uint32_t>(clamped * 255.0f + 0.5f);
}
} // namespace

std::uint32_t Color::PackRgba8() const {
    return Byte(R) | (Byte(G) << 8) | (Byte(B) << 16) | (Byte(A) << 24);
}

} // namespace Engine::Render
