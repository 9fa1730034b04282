/*
 * Implements Vector3's out-of-line operations, mostly by forwarding to templates shared with
 * Vector2, plus a damped spring step towards a target. The spring's only memory between steps is
 * the caller's velocity, so the same variable must be passed back each time.
 */
#include "engine/core/Vector3.h"

#include "engine/core/detail/VectorAlgorithms.h"

#include <algorithm>

namespace Engine::Core {

Vector3 Vector3::Normalized() const {
    return Detail::Normalized(*this);
}

float Vector3::Distance(Vector3 a, Vector3 b) {
    return (a - b).Magnitude();
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
    return Detail::MoveTowards(current, target, maxDistance);
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    return Detail::Angle(from, to);
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    const float angle = Angle(from, to);
    // Only the product's sign counts, so axis need not be unit length; a zero product keeps the
    // angle positive.
    return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    return Detail::Project(v, onNormal);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    return v - Project(v, planeNormal);
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    return Detail::ClampMagnitude(v, maxLength);
}

bool Vector3::Approximately(Vector3 a, Vector3 b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
           std::fabs(a.z - b.z) <= tolerance;
}

namespace Mathf {

Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                   float maxSpeed) {
    if (deltaTime <= 0.0f) {
        return current;
    }
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) and stays below 1 for positive x: smoothTime 0.5 and deltaTime 0.25
    // give omega 4, x 1 and decay 1 / 2.715, about 0.368.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector3 change = Vector3::ClampMagnitude(current - target, maxSpeed * smoothTime);
    const Vector3 originalTarget = target;
    // When the offset was capped, the spring aims at this nearer point; originalTarget is kept for
    // the overshoot test.
    target = current - change;
    const Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    Vector3 output = target + (change + temp) * decay;
    // Passed the target: snap to it and stop.
    if (Vector3::Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = Vector3::Zero();
    }
    return output;
}

} // namespace Mathf

} // namespace Engine::Core
