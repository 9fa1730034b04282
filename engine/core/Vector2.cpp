/*
 * Length-based Vector2 operations forward to templates shared with Vector3, while interpolation,
 * signed angle and tolerance comparison are worked out here.
 */
#include "engine/core/Vector2.h"

#include "engine/core/detail/VectorAlgorithms.h"

#include "engine/core/Mathf.h"

namespace Engine::Core {

Vector2 Vector2::Normalized() const {
    return Detail::Normalized(*this);
}

float Vector2::Distance(Vector2 a, Vector2 b) {
    return (a - b).Magnitude();
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistance) {
    return Detail::MoveTowards(current, target, maxDistance);
}

float Vector2::Angle(Vector2 from, Vector2 to) {
    return Detail::Angle(from, to);
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    const float angle = Angle(from, to);
    // The 2D cross product is negative when the turn is clockwise: (1, 0) to (0, -1) gives -1, so
    // -90 degrees.
    return from.x * to.y - from.y * to.x < 0.0f ? -angle : angle;
}

Vector2 Vector2::Project(Vector2 v, Vector2 onNormal) {
    return Detail::Project(v, onNormal);
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
    return Detail::ClampMagnitude(v, maxLength);
}

bool Vector2::Approximately(Vector2 a, Vector2 b, float tolerance) {
    // A NaN component fails its comparison, so the result is false.
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

} // namespace Engine::Core
