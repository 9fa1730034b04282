/*
 * Checks quaternion construction, composition and interpolation, mostly by rotating known vectors
 * or by comparing with a second route to the same rotation. The conventions fixed here are that
 * positive angles follow the left-hand rule, a product applies its right factor first, and Euler
 * angles act in the order z, x, y. Rotations are compared by the angle between them, since q and
 * -q turn a vector the same way; exact equality is used where a defined fallback or an end point
 * must come back.
 */
#include <gtest/gtest.h>

#include "engine/core/Matrix4.h"
#include "engine/core/Quaternion.h"

using Engine::Core::Matrix4;
using Engine::Core::Quaternion;
using Engine::Core::Vector3;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Measures the angle between the two rotations instead of comparing components, so a result with
// the opposite sign still passes.
void ExpectSameRotation(Quaternion a, Quaternion b, float degrees = 1e-2f) {
    EXPECT_LT(Quaternion::Angle(a, b), degrees)
        << "(" << a.x << "," << a.y << "," << a.z << "," << a.w << ") vs (" << b.x << "," << b.y << "," << b.z
        << "," << b.w << ")";
}

} // namespace

TEST(MathQuaternion, SingleAxisRotationsFollowTheLeftHandRule) {
    struct Case {
        Vector3 euler;
        Vector3 input;
        Vector3 expected;
    };
    const Case cases[] = {
        {{0, 90, 0}, Vector3::Forward(), Vector3::Right()}, // yaw right
        {{0, -90, 0}, Vector3::Forward(), Vector3::Left()},
        {{90, 0, 0}, Vector3::Forward(), Vector3::Down()}, // pitch down
        {{0, 0, 90}, Vector3::Up(), Vector3::Left()},      // roll left
        {{0, 180, 0}, {1, 2, 3}, {-1, 2, -3}},
        {{0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
    };
    // For example, yaw 180 turns (1, 2, 3) into (-1, 2, -3): the y part lies on the axis and
    // stays, and the other two flip.
    for (const Case& c : cases) {
        ExpectNear(Quaternion::Euler(c.euler) * c.input, c.expected);
    }
    ExpectNear(Quaternion::AngleAxis(90, {0, 5, 0}) * Vector3::Forward(),
               Vector3::Right()); // axis normalised
    // A zero axis gives no direction to turn about, so the result is exactly the identity whatever
    // the angle.
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::Zero()), Quaternion::Identity());
}

TEST(MathQuaternion, EulerAppliesZThenXThenY) {
    const Vector3 angles{30, 50, 70};
    const Quaternion composed = Quaternion::AngleAxis(angles.y, Vector3::Up()) *
                                Quaternion::AngleAxis(angles.x, Vector3::Right()) *
                                Quaternion::AngleAxis(angles.z, Vector3::Forward());
    ExpectSameRotation(Quaternion::Euler(angles), composed);
    // And a point goes through z, then x, then y.
    const Vector3 p{1, 2, 3};
    // The parentheses rotate the point one step at a time, so this checks the order without
    // relying on quaternion products.
    const Vector3 stepwise = Quaternion::AngleAxis(angles.y, Vector3::Up()) *
                             (Quaternion::AngleAxis(angles.x, Vector3::Right()) *
                              (Quaternion::AngleAxis(angles.z, Vector3::Forward()) * p));
    ExpectNear(Quaternion::Euler(angles) * p, stepwise);
}

TEST(MathQuaternion, EulerAnglesRoundTrip) {
    // Canonical triples (x within [0, 90) or (270, 360)) come back as given.
    const Vector3 canonical[] = {{0, 0, 0},     {10, 20, 30}, {350, 45, 5}, {80, 200, 300},
                                 {275, 10, 20}, {0, 359, 0},  {45, 0, 180}, {89, 271, 1}};
    // Components are compared directly here, which works only because these triples are already in
    // the form EulerAngles returns.
    for (const Vector3& e : canonical) {
        ExpectNear(Quaternion::Euler(e).EulerAngles(), e, 2e-3f);
    }
    // Any triple, canonical or not, names the same rotation as what EulerAngles reports.
    const Vector3 any[] = {{100, 0, 0}, {-30, -60, -90}, {720, 45, 45},
                           {90, 30, 0}, {270, 10, 40},   {90, 10, 40}};
    // These triples may come back with other numbers: (100, 0, 0) is the same rotation as (80,
    // 180, 180). So only the range of each component and the rotation they rebuild are checked.
    for (const Vector3& e : any) {
        const Quaternion q = Quaternion::Euler(e);
        const Vector3 back = q.EulerAngles();
        for (float component : {back.x, back.y, back.z}) {
            EXPECT_GE(component, 0.0f);
            EXPECT_LT(component, 360.0f);
        }
        ExpectSameRotation(Quaternion::Euler(back), q, 0.05f);
    }
    // Gimbal lock reports z as 0 and folds the turn into y.
    const Vector3 locked = Quaternion::Euler(90, 30, 20).EulerAngles();
    // At pitch 90 the y and z turns share one axis, so only their difference matters: (90, 30, 20)
    // is the same rotation as (90, 10, 0).
    EXPECT_NEAR(locked.x, 90, 1e-2f);
    EXPECT_NEAR(locked.z, 0, 1e-3f);
}

TEST(MathQuaternion, LookRotationWithUp) {
    ExpectSameRotation(Quaternion::LookRotation(Vector3::Forward()), Quaternion::Identity());
    ExpectSameRotation(Quaternion::LookRotation(Vector3::Right()), Quaternion::Euler(0, 90, 0));

    const Vector3 forward = Vector3(1, -1, 2).Normalized();
    const Quaternion look = Quaternion::LookRotation({1, -1, 2});
    ExpectNear(look * Vector3::Forward(), forward);
    // Up stays in the plane of world up and forward, on the up side, perpendicular to forward.
    const Vector3 up = look * Vector3::Up();
    EXPECT_NEAR(Vector3::Dot(up, forward), 0, 1e-5f);
    EXPECT_GT(up.y, 0);
    // The cross product of world up and forward is the sideways axis. An up vector with no part
    // along it has no roll.
    EXPECT_NEAR(Vector3::Dot(up, Vector3::Cross(Vector3::Up(), forward).Normalized()), 0, 1e-5f);

    // A custom up rolls the rotation: forward kept, up where asked.
    const Quaternion rolled = Quaternion::LookRotation(Vector3::Forward(), Vector3::Right());
    ExpectNear(rolled * Vector3::Forward(), Vector3::Forward());
    ExpectNear(rolled * Vector3::Up(), Vector3::Right());

    // Degenerate inputs give a usable rotation, never NaN.
    ExpectNear(Quaternion::LookRotation(Vector3::Up()) * Vector3::Forward(), Vector3::Up());
    // Facing backwards is a half turn, where quaternion w is 0, so a conversion that divides by w
    // would break.
    ExpectNear(Quaternion::LookRotation(Vector3::Back()) * Vector3::Forward(), Vector3::Back());
    // No forward direction can be taken from a zero vector, so the identity is returned.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
}

TEST(MathQuaternion, SlerpAndRotateTowards) {
    const Quaternion a = Quaternion::Identity();
    const Quaternion b = Quaternion::AngleAxis(90, Vector3::Up());
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::AngleAxis(45, Vector3::Up()));
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::AngleAxis(22.5f, Vector3::Up()));
    // Slerp clamps t to 1, so 3 gives b. The unclamped form goes on past it: 2 * 90 = 180 degrees.
    ExpectSameRotation(Quaternion::Slerp(a, b, 3), b);
    ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, 2), Quaternion::AngleAxis(180, Vector3::Up()));
    // -b is the same rotation: slerp still takes the short way.
    const Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    ExpectSameRotation(Quaternion::Slerp(a, negB, 0.5f), Quaternion::AngleAxis(45, Vector3::Up()));
    // At the midpoint a normalised lerp matches slerp by symmetry. At other values of t the two
    // can differ, so this check would not carry over.
    ExpectSameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::AngleAxis(45, Vector3::Up()));

    const Quaternion step = Quaternion::RotateTowards(a, b, 30);
    EXPECT_NEAR(Quaternion::Angle(a, step), 30, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(step, b), 60, 1e-2f);
    // A step of 120 exceeds the 90 degrees left, and the target itself comes back, hence the exact
    // comparison.
    EXPECT_EQ(Quaternion::RotateTowards(a, b, 120), b); // no overshoot

    EXPECT_NEAR(Quaternion::Angle(Quaternion::AngleAxis(30, Vector3::Up()),
                                  Quaternion::AngleAxis(100, Vector3::Up())),
                70, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(b, negB), 0, 1e-3f);
    // The cosine of half this angle rounds to 1 in float, so an angle taken from acos of the dot
    // product alone would read 0 and fail.
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::AngleAxis(0.01f, Vector3::Right())), 0.01f, 2e-3f);
}

TEST(MathQuaternion, InverseComposeAndMatrixAgree) {
    const Quaternion q = Quaternion::Euler(20, 130, -40);
    const Vector3 v{1, -2, 0.5f};
    ExpectSameRotation(q * q.Inverse(), Quaternion::Identity());
    ExpectNear(q.Inverse() * (q * v), v);
    ExpectNear(Matrix4::Rotate(q).MultiplyVector(v), q * v);
    ExpectNear(Quaternion::FromToRotation(Vector3::Forward(), Vector3::Right()) * Vector3::Forward(),
               Vector3::Right());
    // Opposite directions have a zero cross product and so give no axis by themselves; any
    // perpendicular axis will do. The lengths 2 and 1 differ because only direction should matter.
    ExpectNear(Quaternion::FromToRotation({0, 0, 2}, {0, 0, -1}) * Vector3::Forward(), Vector3::Back());

    float degrees = 0;
    Vector3 axis;
    Quaternion::AngleAxis(75, {0, 0, 1}).ToAngleAxis(degrees, axis);
    EXPECT_NEAR(degrees, 75, 1e-3f);
    ExpectNear(axis, {0, 0, 1});
    // A zero quaternion has no length to divide by and falls back to the identity.
    EXPECT_EQ(Quaternion(0, 0, 0, 0).Normalized(), Quaternion::Identity());
}
