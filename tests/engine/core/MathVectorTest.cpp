/*
 * Checks the 2D and 3D vectors and the scalar helpers in Mathf against small tables of
 * hand-computed values. Much of it concerns edges: vectors too short to have a direction, steps
 * longer than the distance left, factors outside 0 to 1, angles that wrap, and empty ranges. The
 * SmoothDamp test runs as a simulation, feeding each result and its velocity into the next call,
 * so its steps depend on order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

using Engine::Core::Vector2;
using Engine::Core::Vector3;
namespace Mathf = Engine::Core::Mathf;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace

TEST(MathVector, NormalizeIsUnitOrZeroBelowThreshold) {
    struct Case {
        Vector3 input;
        Vector3 expected;
    };
    const Case cases[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}}, {{0, 0, -2}, {0, 0, -1}},
        {{2e-5f, 0, 0}, {1, 0, 0}}, // just above the threshold still normalises
        {{9e-6f, 0, 0}, {0, 0, 0}}, // below 1e-5: zero, not a blown-up direction
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        ExpectNear(c.input.Normalized(), c.expected);
    }
    // The 2D type keeps the same cut-off as the 3D one and returns exact zero.
    EXPECT_EQ(Vector2(9e-6f, 0).Normalized(), Vector2::Zero());
    // (-5, 12) has length 13, so y becomes 12/13.
    EXPECT_NEAR(Vector2(-5, 12).Normalized().y, 12.0f / 13.0f, 1e-6f);
}

TEST(MathVector, MoveTowardsNeverOvershoots) {
    struct Case {
        Vector3 from, to;
        float step;
        Vector3 expected;
    };
    // From the origin to (3, 4, 0) is 5 units, so a step of 2.5 goes halfway, to (1.5, 2, 0).
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, 3, {3, 0, 0}},  {{0, 0, 0}, {3, 4, 0}, 2.5f, {1.5f, 2, 0}},
        {{0, 0, 0}, {3, 4, 0}, 5, {3, 4, 0}},   // exactly the distance
        {{0, 0, 0}, {3, 4, 0}, 100, {3, 4, 0}}, // far more than the distance: lands on target
        {{1, 1, 1}, {1, 1, 1}, 1, {1, 1, 1}},   // already there
    };
    for (const Case& c : cases) {
        ExpectNear(Vector3::MoveTowards(c.from, c.to, c.step), c.expected);
    }
    // Repeated steps converge exactly onto the target instead of oscillating around it.
    Vector3 p{0, 0, 0};
    // The target is 3 units away. Four steps of 0.7 cover 2.8, the fifth covers the last 0.2, and
    // the other five must leave the point where it is.
    for (int i = 0; i < 10; ++i) {
        p = Vector3::MoveTowards(p, {1, 2, 2}, 0.7f);
        EXPECT_LE(Vector3::Distance(p, {0, 0, 0}), 3.0f + 1e-5f);
    }
    // Exact equality holds because the last step returns the target itself, not a sum with
    // rounding error.
    EXPECT_EQ(p, Vector3(1, 2, 2));
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {0, 1}, 5), Vector2(0, 1));
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(5, -5, 20), -5);
}

TEST(MathVector, AngleBetweenVectors) {
    struct Case {
        Vector3 a, b;
        float degrees;
    };
    // The last row has perpendicular vectors, yet expects 0 and not 90: the first is too short to
    // count as having a direction.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 90},
        {{1, 0, 0}, {-1, 0, 0}, 180},
        {{1, 1, 0}, {1, 0, 0}, 45},
        {{2, 0, 0}, {5, 0, 0}, 0},
        {{1, 0, 0}, {1, std::sqrt(3.0f), 0}, 60},
        {{0, 0, 0}, {1, 0, 0}, 0}, // zero vector: 0, not NaN
        {{1e-6f, 0, 0}, {0, 1, 0}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.degrees, 1e-3f) << c.a.x << "," << c.a.y << "," << c.a.z;
    }
    // The sign is taken about the third argument: turning from forward to right about up is
    // positive, as with a positive yaw.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90, 1e-3f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Left(), Vector3::Up()), -90, 1e-3f);
    EXPECT_NEAR(Vector2::Angle({1, 0}, {-1, 1}), 135, 1e-3f);
    // In 2D, counter-clockwise is positive, so going from +x down to -y gives -90.
    EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, -1}), -90, 1e-3f);
}

TEST(MathVector, LeftHandedCrossAndProducts) {
    // +x right, +y up, +z forward: up x forward = right, right x up = forward.
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
    EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, -5, 6}), 12);
    EXPECT_EQ(Vector3::Scale({1, 2, 3}, {2, 3, 4}), Vector3(2, 6, 12));
    // The length of the axis must cancel out: dot 8 over squared length 4 is 2, and 2 * (0, 2, 0)
    // is (0, 4, 0).
    ExpectNear(Vector3::Project({3, 4, 5}, {0, 2, 0}), {0, 4, 0});
    ExpectNear(Vector3::Project({3, 4, 5}, {0, 0, 0}), {0, 0, 0});
    ExpectNear(Vector3::ProjectOnPlane({3, 4, 5}, {0, 1, 0}), {3, 0, 5});
    // Length 50 is cut to 5 with the direction kept; the next case is shorter than the limit and
    // stays as it is.
    ExpectNear(Vector3::ClampMagnitude({30, 40, 0}, 5), {3, 4, 0});
    ExpectNear(Vector3::ClampMagnitude({0.3f, 0.4f, 0}, 5), {0.3f, 0.4f, 0});
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {1, 4, 5}), 5);
    EXPECT_EQ(-Vector3(1, -2, 3), Vector3(-1, 2, -3));
    EXPECT_EQ(Vector3(2, 4, 6) / 2, Vector3(1, 2, 3));
}

TEST(MathVector, LerpClampsUnlessUnclamped) {
    const Vector3 a{0, 0, 0}, b{10, -10, 2};
    EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), Vector3(5, -5, 1));
    EXPECT_EQ(Vector3::Lerp(a, b, 2), b);
    EXPECT_EQ(Vector3::Lerp(a, b, -1), a);
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2), Vector3(20, -20, 4));
    EXPECT_EQ(Vector2::Lerp({0, 0}, {4, 8}, 1.5f), Vector2(4, 8));
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, -3), 2);
    // Without the clamp the factor runs below the start: 2 + (4 - 2) * -3 = -4.
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, -3), -4);
}

TEST(Mathf, ScalarHelpersTable) {
    // The shorter way round: 350 - 10 is 340, and 340 - 360 is -20.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    // A half turn could be either sign; it is reported as +180, also when the input has extra full
    // turns, as with 540.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 180), 180);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 540), 180);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(720, -90), -90);
    EXPECT_FLOAT_EQ(Mathf::Repeat(370, 360), 10);
    // Negative input wraps upwards, -10 + 360 = 350, where fmod would keep the sign and give -10.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-10, 360), 350);
    EXPECT_FLOAT_EQ(Mathf::PingPong(1.5f, 2), 1.5f);
    // The value climbs to 2 and comes back down, so 3 is one past the top and gives 1. The cycle
    // is 4 long, so 5 acts like 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1);
    EXPECT_FLOAT_EQ(Mathf::PingPong(5, 2), 1);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 40), 1);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 10, 40), 0); // empty range: 0, not NaN
    EXPECT_FLOAT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(-0.5f), 0);
    EXPECT_EQ(Mathf::Clamp(7, 1, 5), 5);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    // Close to zero a purely relative tolerance would shrink to almost nothing, so a small
    // absolute one is needed too.
    EXPECT_TRUE(Mathf::Approximately(0.0f, 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f)); // relative tolerance for large values
    EXPECT_FLOAT_EQ(90 * Mathf::Deg2Rad, Mathf::Pi / 2);
    EXPECT_FLOAT_EQ(Mathf::Pi * Mathf::Rad2Deg, 180);
    // Goes the short way, 350 + 0.5 * 20 = 360, and the result is not wrapped back to 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
    // SmoothDamp updates velocity through the reference, so the same variable must be passed on
    // every frame. The 120 frames cover 2 seconds against a smoothing time of 0.3.
    float value = 0, velocity = 0;
    float previous = 0;
    for (int frame = 0; frame < 120; ++frame) {
        value = Mathf::SmoothDamp(value, 10, velocity, 0.3f, 1.0f / 60.0f);
        EXPECT_LE(value, 10.0f);
        EXPECT_GE(value, previous); // monotonic approach
        previous = value;
    }
    EXPECT_NEAR(value, 10, 0.01f);
    // A speed cap bounds every step.
    value = 0;
    // Cleared so that speed left from the first run does not carry into the capped one.
    velocity = 0;
    for (int frame = 0; frame < 10; ++frame) {
        const float before = value;
        // A cap of 5 units per second over 0.1 seconds allows at most 0.5 per step.
        value = Mathf::SmoothDamp(value, 100, velocity, 0.1f, 0.1f, 5.0f);
        EXPECT_LE(value - before, 5.0f * 0.1f + 1e-4f);
    }
    // Zero time step: no change, no division by zero.
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(3, 10, velocity, 0.3f, 0), 3);

    Vector3 position{0, 0, 0}, speed{0, 0, 0};
    for (int frame = 0; frame < 120; ++frame) {
        position = Mathf::SmoothDamp(position, {3, 0, 4}, speed, 0.3f, 1.0f / 60.0f);
        // The target is 5 units from the origin, so a larger magnitude would mean the position had
        // overshot.
        EXPECT_LE(position.Magnitude(), 5.0f + 1e-4f);
    }
    ExpectNear(position, {3, 0, 4}, 0.01f);
}
