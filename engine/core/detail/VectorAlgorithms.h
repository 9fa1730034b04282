#pragma once
// The length-based operations Vector2 and Vector3 share, written once for any vector type V with
// Magnitude, SqrMagnitude, Dot, Zero and the arithmetic operators. Internal: include it only from
// the vector sources.

#include <cmath>

#include "engine/core/Mathf.h"

namespace Engine::Core::Detail {

// Below this length a vector has no direction: normalising it gives zero.
constexpr float NormalizeThreshold = 1e-5f;

template <class V> V Normalized(const V& v) {
    const float length = v.Magnitude();
    return length < NormalizeThreshold ? V::Zero() : v / length;
}

template <class V> V MoveTowards(V current, V target, float maxDistance) {
    const V delta = target - current;
    const float sqrDistance = delta.SqrMagnitude();
    if (sqrDistance == 0.0f || (maxDistance >= 0.0f && sqrDistance <= maxDistance * maxDistance)) return target;
    return current + delta / std::sqrt(sqrDistance) * maxDistance;
}

// Degrees between the two, 0 when either has no direction.
template <class V> float Angle(V from, V to) {
    const float fromLength = from.Magnitude();
    const float toLength = to.Magnitude();
    if (fromLength < NormalizeThreshold || toLength < NormalizeThreshold) return 0.0f;
    const float cosine = Mathf::Clamp(V::Dot(from, to) / (fromLength * toLength), -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

template <class V> V Project(V v, V onNormal) {
    const float sqrLength = onNormal.SqrMagnitude();
    if (sqrLength < NormalizeThreshold * NormalizeThreshold) return V::Zero();
    return onNormal * (V::Dot(v, onNormal) / sqrLength);
}

template <class V> V ClampMagnitude(V v, float maxLength) {
    const float sqrLength = v.SqrMagnitude();
    if (sqrLength <= maxLength * maxLength) return v;
    return v / std::sqrt(sqrLength) * maxLength;
}

} // namespace Engine::Core::Detail
