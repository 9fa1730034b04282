#include "engine/core/Vector2.h"

#include "engine/core/Mathf.h"

namespace Engine::Core {

namespace {
constexpr float NormalizeThreshold = 1e-5f;
}

Vector2 Vector2::Normalized() const {
    const float length = Magnitude();
    return length < NormalizeThreshold ? Zero() : *this / length;
}

float Vector2::Distance(Vector2 a, Vector2 b) {
    return (a - b).Magnitude();
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistance) {
    const Vector2 delta = target - current;
    const float sqrDistance = delta.SqrMagnitude();
    if (sqrDistance == 0.0f || (maxDistance >= 0.0f && sqrDistance <= maxDistance * maxDistance)) {
        return target;
    }
    return current + delta / std::sqrt(sqrDistance) * maxDistance;
}

float Vector2::Angle(Vector2 from, Vector2 to) {
    const float fromLength = from.Magnitude();
    const float toLength = to.Magnitude();
    if (fromLength < NormalizeThreshold || toLength < NormalizeThreshold) {
        return 0.0f;
    }
    const float cosine = Mathf::Clamp(Dot(from, to) / (fromLength * toLength), -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    const float angle = Angle(from, to);
    return from.x * to.y - from.y * to.x < 0.0f ? -angle : angle;
}

Vector2 Vector2::Project(Vector2 v, Vector2 onNormal) {
    const float sqrLength = onNormal.SqrMagnitude();
    if (sqrLength < NormalizeThreshold * NormalizeThreshold) {
        return Zero();
    }
    return onNormal * (Dot(v, onNormal) / sqrLength);
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
    const float sqrLength = v.SqrMagnitude();
    if (sqrLength <= maxLength * maxLength) {
        return v;
    }
    return v / std::sqrt(sqrLength) * maxLength;
}

bool Vector2::Approximately(Vector2 a, Vector2 b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

} // namespace Engine::Core
