#pragma once
// Easing curves: progress in [0, 1] -> eased progress. Every curve gives exactly 0 at 0 and 1 at 1;
// the Back curves overshoot (below 0 or above 1) in between.

#include <string_view>

namespace Engine::Tween {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
};

// Every tween starts with this ease until SetEase changes it.
inline constexpr Ease DefaultEase = Ease::OutQuad;

// Overshoot of the Back curves (about 10 % past the end for OutBack).
inline constexpr float BackOvershoot = 1.70158f;

// `t` is clamped to [0, 1] first.
float Evaluate(Ease ease, float t);

// "OutQuad" and so on; "Unknown" for a value outside the enumeration.
std::string_view EaseName(Ease ease);

} // namespace Engine::Tween
