/*
 * Computes pixels per canvas unit and falls back to 1 for a zero, negative, infinite or NaN
 * result, since screen pixels get divided by it.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace Engine::Ui {

float CanvasScaler::ComputeScaleFactor(Core::Vector2 screenPixels) const {
    float factor = ScaleFactor;
    if (Mode == ScaleMode::ScaleWithScreenSize) {
        if (screenPixels.x <= 0.0f || screenPixels.y <= 0.0f || ReferenceResolution.x <= 0.0f ||
            ReferenceResolution.y <= 0.0f) {
            return 1.0f;
        }
        // With an 800x600 reference and a 1600x600 screen the logs are 1 and 0, so match 0.5 gives
        // 2^0.5, about 1.41.
        const float logWidth = std::log2(screenPixels.x / ReferenceResolution.x);
        const float logHeight = std::log2(screenPixels.y / ReferenceResolution.y);
        factor = std::exp2(Core::Mathf::Lerp(logWidth, logHeight, Core::Mathf::Clamp01(MatchWidthOrHeight)));
    }
    return std::isfinite(factor) && factor > 0.0f ? factor : 1.0f;
}

} // namespace Engine::Ui
