/*
 * Checks 4x4 matrices against results worked out by other means: quaternion and vector arithmetic
 * for TRS, trigonometry for the projections, and a camera pose for the view matrix. Comparisons go
 * through the two tolerance helpers, and exact equality is kept for values that should carry no
 * rounding. The cases also fix the conventions: column-major storage, a camera looking along +z,
 * and clip depth from -1 to 1.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Matrix4.h"

using Engine::Core::Matrix4;
using Engine::Core::Quaternion;
using Engine::Core::Vector3;
namespace Mathf = Engine::Core::Mathf;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectIdentity(const Matrix4& m, float tolerance = 1e-4f) {
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_NEAR(m.At(row, column), row == column ? 1.0f : 0.0f, tolerance) << row << "," << column;
        }
    }
}

} // namespace

TEST(MathMatrix, TrsIsScaleThenRotateThenTranslateColumnMajor) {
    struct Case {
        Vector3 position;
        Vector3 euler;
        Vector3 scale;
        Vector3 point;
    };
    const Case cases[] = {
        {{1, 2, 3}, {0, 90, 0}, {2, 2, 2}, {1, 0, 0}},
        {{0, 0, 0}, {30, 40, 50}, {1, 2, 3}, {1, 1, 1}},
        {{-5, 0, 5}, {0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        const Quaternion rotation = Quaternion::Euler(c.euler);
        const Matrix4 m = Matrix4::TRS(c.position, rotation, c.scale);
        // First case: scaling (1, 0, 0) by 2 gives (2, 0, 0), the 90 degree yaw turns it to (0, 0,
        // -2), and adding the position gives (1, 2, 1).
        const Vector3 expected = c.position + rotation * Vector3::Scale(c.scale, c.point);
        ExpectNear(m.MultiplyPoint3x4(c.point), expected);
        ExpectNear(m.MultiplyPoint(c.point), expected);
        // A direction is scaled and rotated but not translated, so the position is left out of the
        // expected value.
        ExpectNear(m.MultiplyVector(c.point), rotation * Vector3::Scale(c.scale, c.point));
        // Translation sits in the last column: m[12..14] in GL order.
        EXPECT_EQ(Vector3(m.m[12], m.m[13], m.m[14]), c.position);
        ExpectIdentity(m * m.Inverse());
        ExpectIdentity(m.Inverse() * m);
    }
    // Products apply right to left.
    const Matrix4 a = Matrix4::TRS({1, 0, 0}, Quaternion::Euler(0, 90, 0), Vector3::One());
    // The uneven scale and the rotation in a different axis make a * b differ from b * a, so a
    // swapped product order fails.
    const Matrix4 b = Matrix4::TRS({0, 0, 2}, Quaternion::Euler(45, 0, 0), {2, 1, 1});
    ExpectNear((a * b).MultiplyPoint({1, 2, 3}), a.MultiplyPoint(b.MultiplyPoint({1, 2, 3})));
    EXPECT_NEAR(Matrix4::Scale({2, 3, 4}).Determinant(), 24, 1e-4f);
    // A flattened axis has no inverse, and the result is the zero matrix instead of infinities or
    // NaN.
    EXPECT_EQ(Matrix4::Scale({1, 0, 1}).Inverse(), Matrix4::Zero()); // singular
}

TEST(MathMatrix, PerspectiveMapsNearFarAndFieldOfView) {
    const float fov = 60, aspect = 2, nearPlane = 0.5f, farPlane = 100;
    const Matrix4 p = Matrix4::Perspective(fov, aspect, nearPlane, farPlane);
    ExpectNear(p.MultiplyPoint({0, 0, nearPlane}), {0, 0, -1});
    ExpectNear(p.MultiplyPoint({0, 0, farPlane}), {0, 0, 1});
    // Half the visible height at depth 10: tan(30 degrees) * 10 is about 5.77, which must land on
    // the top edge, y = 1. With aspect 2 the right edge is at about 11.55.
    const float halfHeight = std::tan(fov * 0.5f * Mathf::Deg2Rad) * 10;
    // Perspective depth is not linear in z, so the expected z is taken from a point on the axis at
    // the same depth.
    ExpectNear(p.MultiplyPoint({0, halfHeight, 10}), {0, 1, p.MultiplyPoint({0, 0, 10}).z});
    ExpectNear(p.MultiplyPoint({halfHeight * aspect, 0, 10}), {1, 0, p.MultiplyPoint({0, 0, 10}).z});
    ExpectIdentity(p * p.Inverse());

    const Matrix4 o = Matrix4::Ortho(-4, 4, -2, 2, 1, 11);
    ExpectNear(o.MultiplyPoint({-4, -2, 1}), {-1, -1, -1});
    ExpectNear(o.MultiplyPoint({4, 2, 11}), {1, 1, 1});
    // Orthographic depth is linear, so 6, halfway between 1 and 11, maps to 0.
    ExpectNear(o.MultiplyPoint({0, 0, 6}), {0, 0, 0});
}

TEST(MathMatrix, LookAtIsTheInverseCameraPose) {
    const Vector3 eye{3, 5, -7}, target{0, 1, 0};
    const Matrix4 view = Matrix4::LookAt(eye, target);
    ExpectNear(view.MultiplyPoint(eye), {0, 0, 0});
    // The target lies straight ahead on +z at its distance.
    ExpectNear(view.MultiplyPoint(target), {0, 0, Vector3::Distance(eye, target)});
    // The camera pose maps camera space to world space and the view maps back, so their product
    // cancels out.
    const Matrix4 camera = Matrix4::TRS(eye, Quaternion::LookRotation(target - eye), Vector3::One());
    ExpectIdentity(view * camera);
    // World up stays up on screen: a point above the target has positive view y.
    EXPECT_GT(view.MultiplyPoint(target + Vector3::Up()).y, 0);
}
