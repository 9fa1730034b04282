#pragma once
// 4x4 float matrix, column-major (m[column * 4 + row]) so it uploads to GL as is. Points are
// column vectors: M * p, and A * B applies B first.
// View space is left-handed like the world (the camera looks along +z); Perspective and Ortho map
// view z in [near, far] to clip z in [-w, w] (GL's NDC range [-1, 1]).

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace Engine::Core {

struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4 Identity() { return {}; }
    static Matrix4 Zero();
    static Matrix4 Translate(Vector3 position);
    static Matrix4 Rotate(Quaternion rotation);
    static Matrix4 Scale(Vector3 scale);
    // Translation * Rotation * Scale.
    static Matrix4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    // fovYDegrees: full vertical field of view; aspect = width / height.
    static Matrix4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    static Matrix4 Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane);
    // World-to-view matrix of a camera at eye looking at target (the inverse of its TRS without scale).
    static Matrix4 LookAt(Vector3 eye, Vector3 target, Vector3 up = Vector3::Up());

    float& At(int row, int column) { return m[column * 4 + row]; }
    float At(int row, int column) const { return m[column * 4 + row]; }
    Vector3 GetColumn3(int column) const { return {m[column * 4], m[column * 4 + 1], m[column * 4 + 2]}; }
    Vector3 GetPosition() const { return GetColumn3(3); }

    // General inverse; Zero() when the matrix is singular.
    Matrix4 Inverse() const;
    Matrix4 Transposed() const;
    float Determinant() const;

    // Full projective transform (divides by w when w != 1).
    Vector3 MultiplyPoint(Vector3 p) const;
    // Affine transform: ignores the bottom row (faster; use for TRS matrices).
    Vector3 MultiplyPoint3x4(Vector3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    // Direction transform: rotation and scale, no translation.
    Vector3 MultiplyVector(Vector3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    friend Matrix4 operator*(const Matrix4& a, const Matrix4& b);
    bool operator==(const Matrix4&) const = default;
};

} // namespace Engine::Core
