/*
 * Creates, converts and blends rotations, working in half angles internally and degrees at the
 * interface. Normalized is the common last step of the blends and of FromBasis, and it removes
 * rounding drift. q and -q are the same rotation, so the blends, Angle and ToAngleAxis each settle
 * the sign before using w or a dot product. LookRotation builds a basis for FromBasis and falls
 * back to FromToRotation when up gives no usable right axis. RotateTowards measures with Angle,
 * then steps with SlerpUnclamped.
 */
#include "engine/core/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"

namespace Engine::Core {

namespace {

// fmod keeps the sign of its input, so -90 stays -90 and the added turn makes it 270, while 450
// becomes 90.
float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    // fmod of a tiny negative value can round up to exactly 360.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

// Quaternion of an orthonormal basis given as the columns of a rotation matrix.
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
    const float m00 = right.x, m10 = right.y, m20 = right.z;
    const float m01 = up.x, m11 = up.y, m21 = up.z;
    const float m02 = forward.x, m12 = forward.y, m22 = forward.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Pick the largest diagonal term to divide by, for precision.
    if (trace > 0.0f) {
        // For a unit quaternion the trace is 4w^2 - 1, so s equals 4w, and m21 - m12 = 4wx divides
        // down to x. The other branches do the same with 4x, 4y or 4z as s. A half turn about y
        // has trace -1 and takes the m11 branch with s = 4, giving y = 1.
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

} // namespace

Quaternion Quaternion::Euler(Vector3 degrees) {
    const float hx = degrees.x * Mathf::Deg2Rad * 0.5f;
    const float hy = degrees.y * Mathf::Deg2Rad * 0.5f;
    const float hz = degrees.z * Mathf::Deg2Rad * 0.5f;
    const Quaternion qx{std::sin(hx), 0.0f, 0.0f, std::cos(hx)};
    const Quaternion qy{0.0f, std::sin(hy), 0.0f, std::cos(hy)};
    const Quaternion qz{0.0f, 0.0f, std::sin(hz), std::cos(hz)};
    // The rightmost factor acts first: roll, then pitch, then yaw. EulerAngles reads its matrix
    // entries for this same order, so the two must change together.
    return qy * qx * qz;
}

Vector3 Quaternion::EulerAngles() const {
    // Entries of R = Ry * Rx * Rz that isolate each angle: R12 = -sin x, R02 / R22 give y, R10 / R11 give z.
    const float r12 = 2.0f * (y * z - w * x);
    const float sinX = Mathf::Clamp(-r12, -1.0f, 1.0f);
    float ax, ay, az;
    if (std::fabs(sinX) > 0.9999f) {
        // Gimbal lock: only y - z (or y + z) is defined; put it all in y.
        ax = std::copysign(90.0f, sinX);
        // With z taken as 0, R00 is cos y and R20 is -sin y. Euler(90, 30, 10) therefore comes
        // back as (90, 20, 0), the same rotation.
        const float r00 = 1.0f - 2.0f * (y * y + z * z);
        const float r20 = 2.0f * (x * z - w * y);
        ay = std::atan2(-r20, r00) * Mathf::Rad2Deg;
        az = 0.0f;
    } else {
        // asin yields a pitch within -90 to 90, so steeper input returns as an equivalent triple:
        // Euler(100, 0, 0) reads back as (80, 180, 180).
        ax = std::asin(sinX) * Mathf::Rad2Deg;
        const float r02 = 2.0f * (x * z + w * y);
        const float r22 = 1.0f - 2.0f * (x * x + y * y);
        const float r10 = 2.0f * (x * y + w * z);
        const float r11 = 1.0f - 2.0f * (x * x + z * z);
        ay = std::atan2(r02, r22) * Mathf::Rad2Deg;
        az = std::atan2(r10, r11) * Mathf::Rad2Deg;
    }
    return {WrapDegrees(ax), WrapDegrees(ay), WrapDegrees(az)};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 unit = axis.Normalized();
    if (unit == Vector3::Zero()) {
        return Identity();
    }
    const float half = degrees * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.Normalized();
    if (f == Vector3::Zero()) {
        return Identity();
    }
    // The order up x forward makes right come out as +x for up +y and forward +z. The cross
    // product vanishes when up is parallel to forward or zero.
    const Vector3 right = Vector3::Cross(up, f).Normalized();
    if (right == Vector3::Zero()) {
        return FromToRotation(Vector3::Forward(), f);
    }
    // Up is rebuilt from forward and right because the caller's up need not be perpendicular to
    // forward, and FromBasis needs an orthonormal basis.
    return FromBasis(right, Vector3::Cross(f, right), f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.Normalized();
    const Vector3 b = to.Normalized();
    if (a == Vector3::Zero() || b == Vector3::Zero()) {
        return Identity();
    }
    const float cosine = Vector3::Dot(a, b);
    if (cosine < -0.999999f) {
        // Opposite: half a turn about any axis perpendicular to a, preferring up.
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        if (axis.SqrMagnitude() < 1e-6f) {
            axis = Vector3::Cross(Vector3::Up(), a);
        }
        return AngleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::Cross(a, b);
    // Normalising (a x b, 1 + cos) yields the half-angle quaternion without trigonometry. From +z
    // to +x it is (0, 1, 0, 1) before normalising, a 90 degree yaw. Near opposite directions all
    // four terms vanish, which is why that case returned earlier.
    return Quaternion{c.x, c.y, c.z, 1.0f + cosine}.Normalized();
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float cosine = Dot(a, b);
    // Negating b keeps its rotation but puts it on the near side of a, so the blend takes the
    // shorter arc.
    if (cosine < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosine = -cosine;
    }
    float wa, wb;
    if (cosine > 0.9995f) {
        // Nearly equal: linear blend avoids dividing by a vanishing sine.
        wa = 1.0f - t;
        wb = t;
    } else {
        const float theta = std::acos(cosine);
        const float sine = std::sin(theta);
        // Between the identity and a 90 degree yaw, theta is 45 degrees, so t = 0.5 gives both
        // weights 0.541. A t outside [0, 1] continues along the same arc.
        wa = std::sin((1.0f - t) * theta) / sine;
        wb = std::sin(t * theta) / sine;
    }
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float wa = 1.0f - t;
    const float wb = t * sign;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    const float angle = Angle(from, to);
    // The zero test protects the division below when maxDegrees is negative. A negative step
    // otherwise gives a negative t and turns away from the target.
    if (angle == 0.0f || maxDegrees >= angle) {
        return to;
    }
    return SlerpUnclamped(from, to, maxDegrees / angle);
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // atan2 of the relative rotation stays accurate for tiny angles, where acos(dot) does not.
    const Quaternion d = Inverse(a.Normalized()) * b.Normalized();
    const float sine = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // fabs treats d and -d alike, which keeps the result within 0 to 180 degrees.
    return 2.0f * std::atan2(sine, std::fabs(d.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Inverse(Quaternion q) {
    const float norm = Dot(q, q);
    // This compares the squared length, so 1e-12 matches the 1e-6 length limit in Normalized.
    if (norm < 1e-12f) {
        return Identity();
    }
    return {-q.x / norm, -q.y / norm, -q.z / norm, q.w / norm};
}

Quaternion Quaternion::Normalized() const {
    const float length = std::sqrt(Dot(*this, *this));
    if (length < 1e-6f) {
        return Identity();
    }
    return {x / length, y / length, z / length, w / length};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    Quaternion q = Normalized();
    // Keeping w non-negative limits the angle to 180 degrees: 270 about +y is reported as 90 about
    // -y.
    if (q.w < 0.0f) {
        q = {-q.x, -q.y, -q.z, -q.w};
    }
    // Rounding can leave w just above 1, where acos would return NaN.
    degrees = 2.0f * std::acos(std::min(q.w, 1.0f)) * Mathf::Rad2Deg;
    const float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
    axis = s < 1e-6f ? Vector3::Right() : Vector3{q.x / s, q.y / s, q.z / s};
}

} // namespace Engine::Core
