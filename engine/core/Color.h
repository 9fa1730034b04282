#pragma once
// RGBA colour, each channel nominally in [0, 1], not premultiplied, in sRGB like the colours
// designers pick. One type for the whole engine: UI graphics, animator colour tracks, particles,
// camera clear colours and materials. Documents write it as {"r": 1, "g": 0.8, "b": 0.2, "a": 1}.

#include <cstdint>

namespace Engine::Core {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    // 0xRRGGBB.
    static constexpr Color Hex(std::uint32_t rgb, float alpha = 1.0f) {
        return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
    }
    // t is not clamped.
    static constexpr Color LerpUnclamped(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    // Channel-wise product: how a tint applies to a graphic's own colour.
    friend constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    constexpr bool operator==(const Color&) const = default;

    // Field description for documents (D is the scene engine's TypeDesc<Color>; core does not
    // depend on the scene engine).
    template <class D> static void Describe(D& d) {
        d.Field("r", &Color::r).Field("g", &Color::g).Field("b", &Color::b).Field("a", &Color::a);
    }
};

} // namespace Engine::Core
