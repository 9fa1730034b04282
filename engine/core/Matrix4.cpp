/*
 * Builds, combines, inverts and applies the 4x4 transforms used to place objects and project them
 * to clip space. A default Matrix4 is the identity, so most builders write just the entries that
 * differ; Perspective starts from Zero() because its m[15] has to be 0. TRS is where a quaternion
 * is expanded into matrix entries, and Rotate goes through it. LookAt instead rotates the three
 * axes with Quaternion::LookRotation. The functions keep no state between calls and return new
 * values.
 */
#include "engine/core/Matrix4.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace Engine::Core {

Matrix4 Matrix4::Zero() {
    Matrix4 r;
    for (float& v : r.m) {
        v = 0.0f;
    }
    return r;
}

Matrix4 Matrix4::Translate(Vector3 position) {
    Matrix4 r;
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    return r;
}

Matrix4 Matrix4::Rotate(Quaternion q) {
    return TRS(Vector3::Zero(), q, Vector3::One());
}

Matrix4 Matrix4::Scale(Vector3 scale) {
    Matrix4 r;
    r.m[0] = scale.x;
    r.m[5] = scale.y;
    r.m[10] = scale.z;
    return r;
}

// q must be unit length, since the 1 - 2(...) terms rely on it. Multiplying each rotation column
// by one scale component gives R * S, so scale acts along the object's own axes before the turn.
// For a 90 degree yaw, yy and wy are both 0.5, so m[0] is 0 and m[8] is 1: (0, 0, 1) maps to (1,
// 0, 0).
Matrix4 Matrix4::TRS(Vector3 position, Quaternion q, Vector3 scale) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4 r;
    r.m[0] = (1.0f - 2.0f * (yy + zz)) * scale.x;
    r.m[1] = 2.0f * (xy + wz) * scale.x;
    r.m[2] = 2.0f * (xz - wy) * scale.x;
    r.m[3] = 0.0f;
    r.m[4] = 2.0f * (xy - wz) * scale.y;
    r.m[5] = (1.0f - 2.0f * (xx + zz)) * scale.y;
    r.m[6] = 2.0f * (yz + wx) * scale.y;
    r.m[7] = 0.0f;
    r.m[8] = 2.0f * (xz + wy) * scale.z;
    r.m[9] = 2.0f * (yz - wx) * scale.z;
    r.m[10] = (1.0f - 2.0f * (xx + yy)) * scale.z;
    r.m[11] = 0.0f;
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    r.m[15] = 1.0f;
    return r;
}

Matrix4 Matrix4::Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    const float f = 1.0f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
    Matrix4 r = Zero();
    r.m[0] = f / aspect;
    r.m[5] = f;
    // With near 1 and far 3, m[10] is 2 and m[14] is -3. View z 1 gives clip z -1 with w 1, and z
    // 3 gives 3 with w 3, so the divide yields -1 and 1. Equal planes would divide by zero.
    r.m[10] = (farPlane + nearPlane) / (farPlane - nearPlane);
    r.m[11] = 1.0f; // w = view z: the camera looks along +z
    r.m[14] = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    return r;
}

// Each axis is a scale plus an offset, so opposite bounds must differ. With left 0 and right 800,
// m[0] is 0.0025 and m[12] is -1, taking x 0 to -1 and x 800 to 1. The bottom row stays that of
// the identity, so w remains 1.
Matrix4 Matrix4::Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    Matrix4 r;
    r.m[0] = 2.0f / (right - left);
    r.m[5] = 2.0f / (top - bottom);
    r.m[10] = 2.0f / (farPlane - nearPlane);
    r.m[12] = -(right + left) / (right - left);
    r.m[13] = -(top + bottom) / (top - bottom);
    r.m[14] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return r;
}

Matrix4 Matrix4::LookAt(Vector3 eye, Vector3 target, Vector3 up) {
    const Quaternion rotation = Quaternion::LookRotation(target - eye, up);
    const Vector3 x = rotation * Vector3::Right();
    const Vector3 y = rotation * Vector3::Up();
    const Vector3 z = rotation * Vector3::Forward();
    // Rows are the camera axes: the transpose of its rotation, then the eye moved to the origin.
    Matrix4 r;
    r.m[0] = x.x;
    r.m[4] = x.y;
    r.m[8] = x.z;
    r.m[1] = y.x;
    r.m[5] = y.y;
    r.m[9] = y.z;
    r.m[2] = z.x;
    r.m[6] = z.y;
    r.m[10] = z.z;
    // The eye has to be expressed in camera axes before it is subtracted, hence the dot products.
    // An eye at (0, 0, -10) looking at the origin gives m[14] = 10, so the origin lands at view z
    // 10.
    r.m[12] = -Vector3::Dot(x, eye);
    r.m[13] = -Vector3::Dot(y, eye);
    r.m[14] = -Vector3::Dot(z, eye);
    return r;
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            // Row of a times column of b. Writing to a separate r keeps both operands intact while
            // they are still being read, even when a and b are the same matrix.
            r.m[column * 4 + row] = a.m[row] * b.m[column * 4] + a.m[4 + row] * b.m[column * 4 + 1] +
                                    a.m[8 + row] * b.m[column * 4 + 2] + a.m[12 + row] * b.m[column * 4 + 3];
        }
    }
    return r;
}

Matrix4 Matrix4::Transposed() const {
    Matrix4 r;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            r.m[row * 4 + column] = m[column * 4 + row];
        }
    }
    return r;
}

// Expands along column pairs: each 2x2 minor of columns 0 and 1 (s) multiplies the complementary
// minor of columns 2 and 3 (c). For Scale(2, 3, 4), s0 is 6 and c5 is 4, giving 24.
float Matrix4::Determinant() const {
    const float* a = m;
    const float s0 = a[0] * a[5] - a[1] * a[4], s1 = a[0] * a[6] - a[2] * a[4],
                s2 = a[0] * a[7] - a[3] * a[4];
    const float s3 = a[1] * a[6] - a[2] * a[5], s4 = a[1] * a[7] - a[3] * a[5],
                s5 = a[2] * a[7] - a[3] * a[6];
    const float c5 = a[10] * a[15] - a[11] * a[14], c4 = a[9] * a[15] - a[11] * a[13],
                c3 = a[9] * a[14] - a[10] * a[13];
    const float c2 = a[8] * a[15] - a[11] * a[12], c1 = a[8] * a[14] - a[10] * a[12],
                c0 = a[8] * a[13] - a[9] * a[12];
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

Matrix4 Matrix4::Inverse() const {
    // Cofactors from 2x2 sub-determinants of the column pairs (0,1) and (2,3).
    const float* a = m;
    const float s0 = a[0] * a[5] - a[1] * a[4], s1 = a[0] * a[6] - a[2] * a[4],
                s2 = a[0] * a[7] - a[3] * a[4];
    const float s3 = a[1] * a[6] - a[2] * a[5], s4 = a[1] * a[7] - a[3] * a[5],
                s5 = a[2] * a[7] - a[3] * a[6];
    const float c5 = a[10] * a[15] - a[11] * a[14], c4 = a[9] * a[15] - a[11] * a[13],
                c3 = a[9] * a[14] - a[10] * a[13];
    const float c2 = a[8] * a[15] - a[11] * a[12], c1 = a[8] * a[14] - a[10] * a[12],
                c0 = a[8] * a[13] - a[9] * a[12];
    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // The cutoff is absolute, so a uniform scale of 1e-7, with determinant about 1e-21, also
    // counts as singular.
    if (std::fabs(det) < 1e-20f) {
        return Zero();
    }
    const float inv = 1.0f / det;
    Matrix4 r;
    // Adjugate over determinant, reusing the same minors. For Scale(2, 3, 4) this entry is 3 * 4 /
    // 24 = 0.5. The signs and index order follow the cofactor layout, so change them only as a
    // set.
    r.m[0] = (a[5] * c5 - a[6] * c4 + a[7] * c3) * inv;
    r.m[1] = (-a[1] * c5 + a[2] * c4 - a[3] * c3) * inv;
    r.m[2] = (a[13] * s5 - a[14] * s4 + a[15] * s3) * inv;
    r.m[3] = (-a[9] * s5 + a[10] * s4 - a[11] * s3) * inv;
    r.m[4] = (-a[4] * c5 + a[6] * c2 - a[7] * c1) * inv;
    r.m[5] = (a[0] * c5 - a[2] * c2 + a[3] * c1) * inv;
    r.m[6] = (-a[12] * s5 + a[14] * s2 - a[15] * s1) * inv;
    r.m[7] = (a[8] * s5 - a[10] * s2 + a[11] * s1) * inv;
    r.m[8] = (a[4] * c4 - a[5] * c2 + a[7] * c0) * inv;
    r.m[9] = (-a[0] * c4 + a[1] * c2 - a[3] * c0) * inv;
    r.m[10] = (a[12] * s4 - a[13] * s2 + a[15] * s0) * inv;
    r.m[11] = (-a[8] * s4 + a[9] * s2 - a[11] * s0) * inv;
    r.m[12] = (-a[4] * c3 + a[5] * c1 - a[6] * c0) * inv;
    r.m[13] = (a[0] * c3 - a[1] * c1 + a[2] * c0) * inv;
    r.m[14] = (-a[12] * s3 + a[13] * s1 - a[14] * s0) * inv;
    r.m[15] = (a[8] * s3 - a[9] * s1 + a[10] * s0) * inv;
    return r;
}

Vector3 Matrix4::MultiplyPoint(Vector3 p) const {
    const Vector3 r = MultiplyPoint3x4(p);
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // w of 1 is the affine case and needs no divide; w of 0 has no finite image, so the undivided
    // result is returned.
    if (w == 1.0f || w == 0.0f) {
        return r;
    }
    return r / w;
}

} // namespace Engine::Core
