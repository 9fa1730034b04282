/*
 * Shows a value as the anchor span of a fill rectangle. Awake and SetValue share one clamp, after
 * which UpdateFill writes the anchors.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace Engine::Ui {

void Slider::Awake() {
    SetValue(_value); // a document may hold any number
}

void Slider::SetValue(float value) {
    _value = std::isnan(value) ? 0.0f : Core::Mathf::Clamp01(value);
    UpdateFill();
}

// Changes only the axis of Direction; the other keeps its anchors. At 0.25, LeftToRight spans 0 to
// 0.25 and RightToLeft 0.75 to 1.
void Slider::UpdateFill() {
    RectTransform* fill = FillRect.Get();
    if (fill == nullptr) {
        return;
    }
    Core::Vector2 min = fill->AnchorMin();
    Core::Vector2 max = fill->AnchorMax();
    switch (Direction) {
    case SliderDirection::LeftToRight:
        min.x = 0.0f;
        max.x = _value;
        break;
    case SliderDirection::RightToLeft:
        min.x = 1.0f - _value;
        max.x = 1.0f;
        break;
    case SliderDirection::BottomToTop:
        min.y = 0.0f;
        max.y = _value;
        break;
    case SliderDirection::TopToBottom:
        min.y = 1.0f - _value;
        max.y = 1.0f;
        break;
    }
    fill->SetAnchorMin(min);
    fill->SetAnchorMax(max);
}

} // namespace Engine::Ui
