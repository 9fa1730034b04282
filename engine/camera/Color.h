#pragma once
// RGBA colour, each channel in [0, 1], for a camera's clear colour.

#include "engine/scene/Reflection.h"

namespace Engine::Camera {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr bool operator==(const Color&) const = default;

    static void Describe(Scene::TypeDesc<Color>& d) {
        d.Field("r", &Color::r).Field("g", &Color::g).Field("b", &Color::b).Field("a", &Color::a);
    }
};

} // namespace Engine::Camera
