/*
 * Answers whether and where a screen point meets a UI rectangle. Both functions lay the rectangle
 * out first, then pass its root canvas's mode and its camera to one shared conversion.
 */
#include "engine/ui/RectTransformUtility.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/Layout.h"

namespace Engine::Ui {

namespace {
RenderMode ModeOf(const RectTransform& rect) {
    const Canvas* root = rect.RootCanvas();
    // A rectangle outside any canvas is treated as overlay.
    return root != nullptr ? root->Mode : RenderMode::ScreenSpaceOverlay;
}
} // namespace

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Core::Vector2 screenPoint,
                                        Core::Vector2& localPoint) {
    rect.GetRect(); // lays out the chain so that the Transforms are current
    return Detail::ScreenToLocal(rect, screenPoint, ModeOf(rect), Detail::CameraOf(rect), localPoint);
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Core::Vector2 screenPoint) {
    const Rect local = rect.GetRect();
    Core::Vector2 point;
    // A failed conversion counts as outside, and the && keeps an unset point from being tested.
    return Detail::ScreenToLocal(rect, screenPoint, ModeOf(rect), Detail::CameraOf(rect), point) &&
           local.Contains(point);
}

} // namespace Engine::Ui
