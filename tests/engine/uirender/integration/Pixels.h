#pragma once
// Reading rendered frames in UI coordinates (pixels, origin bottom-left, y up) and telling colours
// apart.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/render/Image.h"
#include "engine/ui/Rect.h"

namespace Engine::UiRender::Testing {

using Core::Vector2;
using Render::Color;
using Render::Image;

// The pixel under a UI point.
inline Color At(const Image& frame, Vector2 ui) {
    return frame.At(static_cast<int>(std::floor(ui.x)), frame.Height - 1 - static_cast<int>(std::floor(ui.y)));
}

// Mean colour of the square of (2 radius + 1)² pixels around a UI point.
inline Color Average(const Image& frame, Vector2 ui, int radius = 2) {
    Color sum{0, 0, 0, 0};
    int n = 0;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const Color c = At(frame, {ui.x + static_cast<float>(dx), ui.y + static_cast<float>(dy)});
            sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
            ++n;
        }
    const float count = static_cast<float>(n);
    return {sum.r / count, sum.g / count, sum.b / count, sum.a / count};
}

// The largest channel difference, ignoring alpha.
inline float Distance(Color a, Color b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

// Pixels of `rect` (UI coordinates) within `tolerance` of `color`.
inline int CountNear(const Image& frame, const Ui::Rect& rect, Color color, float tolerance) {
    int count = 0;
    for (int y = static_cast<int>(rect.Y); y < static_cast<int>(rect.Y + rect.Height); ++y)
        for (int x = static_cast<int>(rect.X); x < static_cast<int>(rect.X + rect.Width); ++x)
            if (Distance(At(frame, {static_cast<float>(x), static_cast<float>(y)}), color) < tolerance) ++count;
    return count;
}

// Distinct colours (5 bits a channel) on a grid of every 7th pixel: a blank frame has one or two.
inline std::size_t DistinctColours(const Image& frame) {
    std::vector<std::uint32_t> seen;
    for (int y = 0; y < frame.Height; y += 7)
        for (int x = 0; x < frame.Width; x += 7) {
            const std::uint8_t* p = &frame.Pixels[static_cast<std::size_t>((y * frame.Width + x) * 4)];
            seen.push_back(static_cast<std::uint32_t>(p[0] >> 3) << 10 | static_cast<std::uint32_t>(p[1] >> 3) << 5 |
                           static_cast<std::uint32_t>(p[2] >> 3));
        }
    std::sort(seen.begin(), seen.end());
    return static_cast<std::size_t>(std::unique(seen.begin(), seen.end()) - seen.begin());
}

inline bool IsTurquoise(Color c) {
    return c.g > c.r + 0.15f && c.b > c.r + 0.15f && c.g > 0.45f;
}
inline bool IsGrass(Color c) {
    return c.g > c.r + 0.08f && c.g > c.b + 0.12f;
}

} // namespace Engine::UiRender::Testing
