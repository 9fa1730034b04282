/*
 * Turns the safe area from screen pixels into anchor fractions of a panel's parent. FitToSafeArea
 * gets the screen and safe area through CurrentSafeArea, maps two opposite corners into the
 * parent's local space, divides by the parent's size and writes the panel's anchors and offsets.
 * The checks that can fail come before the first setter, so a false result leaves the panel as it
 * was.
 */
#include "engine/ui/SafeArea.h"

#include <algorithm>

#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/detail/Layout.h"

namespace Engine::Ui {

using Core::Vector2;

bool Detail::CurrentSafeArea(const Scene::GameObject& object, Vector2& screen, Rect& safeArea) {
    const EventSystem* system = EventSystemOf(object);
    if (system == nullptr) {
        return false;
    }
    screen = system->ScreenSize();
    safeArea = system->SafeArea();
    return true;
}

bool FitToSafeArea(RectTransform& panel, bool conformX, bool conformY) {
    RectTransform* parent = panel.ParentRect();
    const Canvas* root = panel.RootCanvas();
    Vector2 screen;
    Rect safeArea;
    // The order matters: CurrentSafeArea fills `screen`, which the size tests after it read.
    if (parent == nullptr || root == nullptr || root->Mode != RenderMode::ScreenSpaceOverlay ||
        !Detail::CurrentSafeArea(panel.GetGameObject(), screen, safeArea) || screen.x <= 0.0f || screen.y <= 0.0f) {
        return false;
    }
    const Rect parentRect = parent->GetRect();
    Vector2 localMin;
    Vector2 localMax;
    // The size test also guards the divisions in `fraction` against zero.
    if (parentRect.Width <= 0.0f || parentRect.Height <= 0.0f ||
        !ScreenPointToLocalPointInRectangle(*parent, safeArea.Min(), localMin) ||
        !ScreenPointToLocalPointInRectangle(*parent, safeArea.Max(), localMax)) {
        return false;
    }
    // A rotated parent may swap the corners.
    const Vector2 low{std::min(localMin.x, localMax.x), std::min(localMin.y, localMax.y)};
    const Vector2 high{std::max(localMin.x, localMax.x), std::max(localMin.y, localMax.y)};
    const auto fraction = [](float value, float start, float size) {
        // A parent starting at -500 and 1000 wide, with low.x at -450, gives 50 / 1000 = 0.05. The
        // clamp keeps the anchors within the parent when the safe area reaches beyond it.
        return Core::Mathf::Clamp01((value - start) / size);
    };
    Vector2 anchorMin = panel.AnchorMin();
    Vector2 anchorMax = panel.AnchorMax();
    // Read before the anchors change, so that an axis not being fitted gets its earlier offsets
    // written back.
    Vector2 offsetMin = panel.OffsetMin();
    Vector2 offsetMax = panel.OffsetMax();
    if (conformX) {
        anchorMin.x = fraction(low.x, parentRect.X, parentRect.Width);
        anchorMax.x = fraction(high.x, parentRect.X, parentRect.Width);
        offsetMin.x = offsetMax.x = 0.0f;
    }
    if (conformY) {
        anchorMin.y = fraction(low.y, parentRect.Y, parentRect.Height);
        anchorMax.y = fraction(high.y, parentRect.Y, parentRect.Height);
        offsetMin.y = offsetMax.y = 0.0f;
    }
    panel.SetAnchorMin(anchorMin);
    panel.SetAnchorMax(anchorMax);
    panel.SetOffsetMin(offsetMin);
    panel.SetOffsetMax(offsetMax);
    return true;
}

} // namespace Engine::Ui
