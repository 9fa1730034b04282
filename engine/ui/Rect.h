#pragma once
// Axis-aligned rectangle: origin at its bottom-left corner, +y up (screen and canvas convention).

#include "engine/core/Vector2.h"

namespace Engine::Ui {

struct Rect {
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;

    constexpr Core::Vector2 Min() const { return {X, Y}; }
    constexpr Core::Vector2 Max() const { return {X + Width, Y + Height}; }
    constexpr Core::Vector2 Size() const { return {Width, Height}; }
    constexpr Core::Vector2 Center() const { return {X + Width * 0.5f, Y + Height * 0.5f}; }
    // Edges included; an empty or negative rectangle contains nothing.
    constexpr bool Contains(Core::Vector2 p) const {
        return Width > 0.0f && Height > 0.0f && p.x >= X && p.x <= X + Width && p.y >= Y && p.y <= Y + Height;
    }
    static constexpr Rect FromMinMax(Core::Vector2 min, Core::Vector2 max) {
        return {min.x, min.y, max.x - min.x, max.y - min.y};
    }
    constexpr bool operator==(const Rect&) const = default;
};

} // namespace Engine::Ui
