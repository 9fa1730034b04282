#pragma once
// CanvasScaler: sets the scale factor of the overlay canvas on its object.
//
// ConstantPixelSize: canvas units are ScaleFactor pixels, whatever the screen.
// ScaleWithScreenSize: the layout is made for ReferenceResolution and scaled to the screen, matching
// its width (MatchWidthOrHeight 0), its height (1) or a blend taken in log space, so that halving
// one side and doubling the other leaves the factor unchanged at 0.5:
//   factor = 2 ^ lerp(log2(screen.x / reference.x), log2(screen.y / reference.y), match)

#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace Engine::Ui {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
inline void Describe(Scene::EnumDesc<ScaleMode>& d) {
    d.Value("ConstantPixelSize", ScaleMode::ConstantPixelSize)
        .Value("ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize);
}

class CanvasScaler final : public Scene::Component {
public:
    ScaleMode Mode = ScaleMode::ConstantPixelSize;
    float ScaleFactor = 1.0f;                          // ConstantPixelSize
    Core::Vector2 ReferenceResolution{800.0f, 600.0f}; // ScaleWithScreenSize, pixels
    float MatchWidthOrHeight = 0.0f;                   // ScaleWithScreenSize, clamped to [0, 1]

    CanvasScaler() = default;
    CanvasScaler(const CanvasScaler&) = default;

    // Pixels per canvas unit for a screen of `screenPixels`. Values that would give no usable
    // factor (a zero or negative size or factor) give 1.
    float ComputeScaleFactor(Core::Vector2 screenPixels) const;

    static void Describe(Scene::TypeDesc<CanvasScaler>& d) {
        d.Field("ScaleMode", &CanvasScaler::Mode)
            .Field("ScaleFactor", &CanvasScaler::ScaleFactor)
            .Field("ReferenceResolution", &CanvasScaler::ReferenceResolution)
            .Field("MatchWidthOrHeight", &CanvasScaler::MatchWidthOrHeight);
    }
};

} // namespace Engine::Ui
