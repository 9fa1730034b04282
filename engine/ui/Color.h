#pragma once
// RGBA colour, each channel in [0, 1] (not premultiplied).

#include "engine/scene/Reflection.h"

namespace Engine::Ui {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    // Channel-wise product: how a tint is applied to a graphic's own colour.
    friend constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    constexpr bool operator==(const Color&) const = default;

    static void Describe(Scene::TypeDesc<Color>& d) {
        d.Field("r", &Color::r).Field("g", &Color::g).Field("b", &Color::b).Field("a", &Color::a);
    }
};

} // namespace Engine::Ui
