/*
 * Maps linear progress t to eased progress with one closed formula per curve, and gives each curve
 * a printable name. Evaluate pins both ends to exactly 0 and 1 before it picks a formula, so the
 * formulas only see values strictly between them. Results in between may leave that range for the
 * Back curves.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace Engine::Tween {

namespace {
constexpr float HalfPi = Core::Mathf::Pi * 0.5f;
constexpr float C1 = BackOvershoot;
constexpr float C2 = BackOvershoot * 1.525f; // the in-out curve overshoots as much on each half
// One more than C1, so that C3 - C1 = 1 and the Back curves meet 0 and 1 at their ends.
constexpr float C3 = BackOvershoot + 1.0f;

float Cube(float x) {
    return x * x * x;
}
} // namespace

float Evaluate(Ease ease, float t) {
    // The ends are exact, whatever rounding the curve formulas would give there.
    if (!(t > 0.0f)) return 0.0f;
    // NaN never gets this far: it fails the comparison above and yields 0.
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * HalfPi);
    case Ease::OutSine:
        return std::sin(t * HalfPi);
    case Ease::InOutSine:
        return 0.5f * (1.0f - std::cos(t * Core::Mathf::Pi));
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        // Equals 1 - (1 - t)²; t = 0.5 gives 0.75.
        return t * (2.0f - t);
    case Ease::InOutQuad:
        // Both halves meet at 0.5; t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
        return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic:
        return Cube(t);
    case Ease::OutCubic:
        return 1.0f - Cube(1.0f - t);
    case Ease::InOutCubic:
        return t < 0.5f ? 4.0f * Cube(t) : 1.0f - 4.0f * Cube(1.0f - t);
    case Ease::InBack:
        return C3 * Cube(t) - C1 * t * t;
    case Ease::OutBack: {
        // u runs from -1 to 0, which plays the InBack shape backwards from the end.
        const float u = t - 1.0f;
        return 1.0f + C3 * Cube(u) + C1 * u * u;
    }
    case Ease::InOutBack: {
        if (t < 0.5f) {
            const float u = 2.0f * t;
            return 0.5f * u * u * ((C2 + 1.0f) * u - C2);
        }
        // u runs from -1 to 0 here. At t = 0.5 both halves give 0.5, whatever C2 is.
        const float u = 2.0f * t - 2.0f;
        return 0.5f * (u * u * ((C2 + 1.0f) * u + C2) + 2.0f);
    }
    }
    // Reached only by a value without a case, which then runs linearly; a new Ease needs a case
    // here and in EaseName.
    return t;
}

std::string_view EaseName(Ease ease) {
    switch (ease) {
    case Ease::Linear:
        return "Linear";
    case Ease::InSine:
        return "InSine";
    case Ease::OutSine:
        return "OutSine";
    case Ease::InOutSine:
        return "InOutSine";
    case Ease::InQuad:
        return "InQuad";
    case Ease::OutQuad:
        return "OutQuad";
    case Ease::InOutQuad:
        return "InOutQuad";
    case Ease::InCubic:
        return "InCubic";
    case Ease::OutCubic:
        return "OutCubic";
    case Ease::InOutCubic:
        return "InOutCubic";
    case Ease::InBack:
        return "InBack";
    case Ease::OutBack:
        return "OutBack";
    case Ease::InOutBack:
        return "InOutBack";
    }
    // All results view string literals, so they stay valid for the whole program.
    return "Unknown";
}

} // namespace Engine::Tween
