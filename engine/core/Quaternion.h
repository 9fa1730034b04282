#pragma once
// Unit quaternion rotation in the left-handed, Y-up world. Positive angles follow the left-hand
// rule: yaw +90 about +y turns forward (+z) to right (+x), pitch +90 about +x turns forward down
// (-y), roll +90 about +z turns up to left (-x).
// Euler angles are degrees applied Z, then X, then Y (yaw outermost):
// Euler(x, y, z) == AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward).

#include "engine/core/Vector3.h"

namespace Engine::Core {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    static Quaternion Euler(Vector3 degrees);
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees) {
        return Euler({xDegrees, yDegrees, zDegrees});
    }
    // Euler angles in degrees, each in [0, 360), such that Euler(EulerAngles()) is this rotation.
    // At x = 90 or 270 (gimbal lock) z is reported as 0 and y carries the combined turn.
    Vector3 EulerAngles() const;

    // Rotation of `degrees` about `axis` (normalised here; a ~zero axis gives Identity()).
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
    // Identity() for a ~zero forward; when forward is parallel to up, the shortest turn from +z.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    // Shortest rotation taking direction `from` onto direction `to`.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);

    // Spherical interpolation along the shorter arc; t clamped to [0, 1].
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    // Normalised linear interpolation (cheaper, not constant speed); t clamped.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    // Rotates `from` towards `to` by at most maxDegrees; never overshoots.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);

    static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees between two rotations, in [0, 180].
    static float Angle(Quaternion a, Quaternion b);
    // Conjugate divided by the squared norm; the conjugate for unit quaternions.
    static Quaternion Inverse(Quaternion q);
    Quaternion Inverse() const { return Inverse(*this); }
    // Unit length; Identity() when the norm is ~zero.
    Quaternion Normalized() const;
    // Angle in degrees and unit axis of this rotation (axis +x for the identity).
    void ToAngleAxis(float& degrees, Vector3& axis) const;

    // a * b applies b first, then a.
    friend constexpr Quaternion operator*(Quaternion a, Quaternion b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    // Rotates v (q is assumed unit).
    friend constexpr Vector3 operator*(Quaternion q, Vector3 v) {
        const Vector3 u{q.x, q.y, q.z};
        const Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * q.w + Vector3::Cross(u, t);
    }
    // Exact componentwise equality. Note q and -q are the same rotation: compare with Angle().
    constexpr bool operator==(const Quaternion&) const = default;
};

} // namespace Engine::Core
