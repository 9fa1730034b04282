#pragma once
// Slider: a value in [0, 1] shown by a fill rectangle whose anchors span that fraction of its parent
// along Direction (the fill's offsets are left as they are). Display only: it takes no drags.

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/RectTransform.h"

namespace Engine::Ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
inline void Describe(Scene::EnumDesc<SliderDirection>& d) {
    d.Value("LeftToRight", SliderDirection::LeftToRight)
        .Value("RightToLeft", SliderDirection::RightToLeft)
        .Value("BottomToTop", SliderDirection::BottomToTop)
        .Value("TopToBottom", SliderDirection::TopToBottom);
}

class Slider final : public Scene::Behaviour {
public:
    Scene::Ref<RectTransform> FillRect;
    SliderDirection Direction = SliderDirection::LeftToRight;

    Slider() = default;
    Slider(const Slider&) = default;

    float Value() const { return _value; }
    // Clamped to [0, 1] (NaN reads as 0); updates the fill at once.
    void SetValue(float value);
    // Re-applies the value to FillRect (after changing FillRect or Direction).
    void UpdateFill();

    static void Describe(Scene::TypeDesc<Slider>& d) {
        d.Field("Value", &Slider::_value).Field("FillRect", &Slider::FillRect).Field("Direction", &Slider::Direction);
    }

protected:
    void Awake() override;

private:
    float _value = 0.0f;
};

} // namespace Engine::Ui
