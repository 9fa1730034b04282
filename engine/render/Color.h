#pragma once
// RGBA colour, components in 0 ... 1, in sRGB like the colours designers pick (the renderer
// converts to linear for lighting). Documents give it as {"R": 1, "G": 0.8, "B": 0.2, "A": 1}.

#include <cstdint>

#include "engine/scene/Reflection.h"

namespace Engine::Render {

struct Color {
    float R = 1.0f;
    float G = 1.0f;
    float B = 1.0f;
    float A = 1.0f;

    // 0xRRGGBB, opaque.
    static constexpr Color Hex(std::uint32_t rgb, float alpha = 1.0f) {
        return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
                alpha};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    constexpr Color WithAlpha(float alpha) const { return {R, G, B, alpha}; }
    // 0xAABBGGRR: the byte order of an RGBA8 vertex attribute on little-endian machines.
    std::uint32_t PackRgba8() const;

    bool operator==(const Color&) const = default;

    static void Describe(Scene::TypeDesc<Color>& d) {
        d.Field("R", &Color::R).Field("G", &Color::G).Field("B", &Color::B).Field("A", &Color::A);
    }
};

} // namespace Engine::Render
