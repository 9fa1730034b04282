// Exact shape tests against closed-form cases: overlap, depth, normal and contact point per pair,
// both argument orders, and rays per shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/physics/Geometry.h"

using namespace Engine::Physics::Geometry;
using Engine::Core::Quaternion;

namespace {

// An absolute tolerance for values near 1 in size; the ray test scales it up for long distances.
constexpr float Tol = 1e-4f;
// How far a box with half extents of 1 reaches along an axis when it is turned by 45 degrees,
// which many expected values below build on.
const float R2 = std::sqrt(2.0f);

// The axes are the rotated unit vectors, each paired with the half extent of the same index. The
// rotation must be of unit length, or the axes would stretch the box.
Box MakeBox(Vector3 center, Vector3 half, Quaternion rotation = Quaternion::Identity()) {
    Box b;
    b.Center = center;
    b.HalfExtents = half;
    b.Axes[0] = rotation * Vector3::Right();
    b.Axes[1] = rotation * Vector3::Up();
    b.Axes[2] = rotation * Vector3::Forward();
    return b;
}

// One pair of shapes with the expected result in the order A, B. The test derives the reversed
// order from it, so a row is written once.
struct PairCase {
    // The defaults let a row that does not overlap stop after the flag. A normal left at zero
    // means that the direction is not checked.
    PairCase(std::string name, Shape a, Shape b, bool overlap, float depth = 0.0f, Vector3 normal = {},
             Vector3 point = {}, bool checkPoint = false)
        : Name(std::move(name)), A(a), B(b), Overlap(overlap), Depth(depth), Normal(normal), Point(point),
          CheckPoint(checkPoint) {}
    std::string Name;
    Shape A;
    Shape B;
    bool Overlap;
    float Depth;    // checked when Overlap
    Vector3 Normal; // from A to B; checked when non-zero
    Vector3 Point;  // checked when CheckPoint
    bool CheckPoint;
};

// Compares each component by itself and does not stop at the first miss, so a failure shows all
// the components that are off.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, Tol) << what;
    EXPECT_NEAR(actual.y, expected.y, Tol) << what;
    EXPECT_NEAR(actual.z, expected.z, Tol) << what;
}

// Many rows come in twos, one just inside the limit and one just outside. Shapes that merely touch
// count as overlapping with depth 0.
std::vector<PairCase> PairCases() {
    // Spans -1 to 1 on each axis, so a row's depth can be read straight off the distance to a face
    // at 1.
    const Box unit = MakeBox({0, 0, 0}, {1, 1, 1});
    // The ends of its segment are at y = -1 and 1, and the radius carries it on to -1.5 and 1.5.
    const Capsule upright{{0, -1, 0}, {0, 1, 0}, 0.5f};
    // Some workings. Sphere off a corner: 0.3 on each axis is 0.52 away, more than the radius 0.5,
    // while 0.28 is 0.485 and overlaps. Sphere centre inside: 0.2 to the nearest face plus the
    // radius gives 0.7. Edge across edge: both boxes reach R2 along y, so centres 2 * R2 - 0.1
    // apart leave 0.1. Capsule through the middle: the shortest way out is sideways, 1 + 0.5 =
    // 1.5, not along its length.
    return {
        // Sphere / sphere
        {"spheres overlapping",
         Sphere{{0, 0, 0}, 1},
         Sphere{{1.5f, 0, 0}, 1},
         true,
         0.5f,
         {1, 0, 0},
         {0.75f, 0, 0},
         true},
        {"spheres touching",
         Sphere{{0, 0, 0}, 1},
         Sphere{{0, 2, 0}, 1},
         true,
         0.0f,
         {0, 1, 0},
         {0, 1, 0},
         true},
        {"spheres apart", Sphere{{0, 0, 0}, 1}, Sphere{{2.001f, 0, 0}, 1}, false},
        {"spheres concentric", Sphere{{3, 3, 3}, 1}, Sphere{{3, 3, 3}, 0.5f}, true, 1.5f, {}},
        // Sphere / box
        {"sphere at a face", Sphere{{1.4f, 0, 0}, 0.5f}, unit, true, 0.1f, {-1, 0, 0}, {0.95f, 0, 0}, true},
        {"sphere touching a face", Sphere{{0, -1.5f, 0}, 0.5f}, unit, true, 0.0f, {0, 1, 0}},
        {"sphere beside a face", Sphere{{1.6f, 0, 0}, 0.5f}, unit, false},
        {"sphere off a corner", Sphere{{1.3f, 1.3f, 1.3f}, 0.5f}, unit, false},
        {"sphere at a corner", Sphere{{1.28f, 1.28f, 1.28f}, 0.5f}, unit, true,
         0.5f - std::sqrt(3.0f) * 0.28f, Vector3{-1, -1, -1} / std::sqrt(3.0f)},
        {"sphere centre inside", Sphere{{0.8f, 0, 0}, 0.5f}, unit, true, 0.7f, {-1, 0, 0}},
        {"sphere at a turned box's edge",
         Sphere{{1.5f, 0, 0}, 0.5f},
         MakeBox({0, 0, 0}, {1, 1, 1}, Quaternion::Euler(0, 45, 0)),
         true,
         0.5f - (1.5f - R2),
         {-1, 0, 0}},
        // Sphere / capsule
        {"sphere at a capsule's side", Sphere{{0.9f, 0, 0}, 0.5f}, upright, true, 0.1f, {-1, 0, 0}},
        {"sphere at a capsule's cap", Sphere{{0, 1.9f, 0}, 0.5f}, upright, true, 0.1f, {0, -1, 0}},
        {"sphere off a capsule's cap", Sphere{{0.71f, 1.71f, 0}, 0.5f}, upright, false},
        // Box / box
        {"boxes face to face",
         unit,
         MakeBox({1.5f, 0, 0}, {1, 1, 1}),
         true,
         0.5f,
         {1, 0, 0},
         {0.75f, 0, 0},
         true},
        {"boxes touching", unit, MakeBox({0, 0, 2}, {1, 1, 1}), true, 0.0f, {0, 0, 1}},
        {"boxes apart", unit, MakeBox({2.01f, 0, 0}, {1, 1, 1}), false},
        {"boxes apart on a diagonal", unit, MakeBox({2.1f, 2.1f, 0}, {1, 1, 1}, Quaternion::Euler(0, 0, 45)),
         false},
        {"turned box edge into a face",
         unit,
         MakeBox({2.3f, 0, 0}, {1, 1, 1}, Quaternion::Euler(0, 45, 0)),
         true,
         1.0f - (2.3f - R2),
         {1, 0, 0},
         {1.0f - 0.5f * (1.0f - (2.3f - R2)), 0, 0},
         true},
        {"boxes edge across edge",
         MakeBox({0, 0, 0}, {1, 1, 1}, Quaternion::Euler(0, 0, 45)),
         MakeBox({0, 2 * R2 - 0.1f, 0}, {1, 1, 1}, Quaternion::Euler(45, 0, 0)),
         true,
         0.1f,
         {0, 1, 0},
         {0, R2 - 0.05f, 0},
         true},
        // Box / capsule
        {"upright capsule at a face",
         unit,
         Capsule{{1.4f, -0.5f, 0}, {1.4f, 0.5f, 0}, 0.5f},
         true,
         0.1f,
         {1, 0, 0}},
        {"lying capsule on top", unit, Capsule{{-3, 1.3f, 0}, {3, 1.3f, 0}, 0.5f}, true, 0.2f, {0, 1, 0}},
        {"capsule past an edge", unit, Capsule{{3, 1, 0}, {1, 3, 0}, 0.5f}, false},
        {"capsule at an edge", unit, Capsule{{2, 1, 0}, {1, 2, 0}, 0.75f}, true, 0.75f - std::sqrt(0.5f),
         Vector3{1, 1, 0} / R2},
        {"capsule through the middle", unit, Capsule{{-3, 0, 0}, {3, 0, 0}, 0.5f}, true, 1.5f, {0, 1, 0}},
        {"capsule end inside", unit, Capsule{{0.5f, 0, 0}, {3, 0, 0}, 0.25f}, true, 0.75f, {1, 0, 0}},
        // Capsule / capsule
        {"parallel capsules",
         upright,
         Capsule{{0.8f, -1, 0}, {0.8f, 1, 0}, 0.5f},
         true,
         0.2f,
         {1, 0, 0},
         {0.4f, 0, 0},
         true},
        {"crossed capsules",
         Capsule{{-2, 0, 0}, {2, 0, 0}, 0.5f},
         Capsule{{0, 0.9f, -2}, {0, 0.9f, 2}, 0.5f},
         true,
         0.1f,
         {0, 1, 0},
         {0, 0.45f, 0},
         true},
        {"capsules end to end apart", Capsule{{-1, 0, 0}, {1, 0, 0}, 0.2f},
         Capsule{{1.5f, 0, 0}, {3, 0, 0}, 0.2f}, false},
    };
}

} // namespace

TEST(GeometryOverlap, ClosedFormCasesInBothOrders) {
    for (const PairCase& c : PairCases()) {
        Contact ab;
        // Stops the test on a wrong answer, since the contact values would then mean nothing.
        ASSERT_EQ(Intersect(c.A, c.B, &ab), c.Overlap) << c.Name;
        // The contact is optional, and leaving it out must not change the answer.
        EXPECT_EQ(Intersect(c.A, c.B), c.Overlap) << c.Name << " (without contact)";
        Contact ba;
        ASSERT_EQ(Intersect(c.B, c.A, &ba), c.Overlap) << c.Name << " (reversed)";
        if (!c.Overlap) {
            continue;
        }
        EXPECT_NEAR(ab.Depth, c.Depth, Tol) << c.Name;
        EXPECT_NEAR(ba.Depth, c.Depth, Tol) << c.Name << " (reversed)";
        // Holds for the concentric spheres as well: their direction is free, but it must still be
        // a unit vector and not zero.
        EXPECT_NEAR(ab.Normal.Magnitude(), 1.0f, Tol) << c.Name;
        if (c.Normal.SqrMagnitude() > 0.0f) { // zero: no direction is better than another
            ExpectNear(ab.Normal, c.Normal, c.Name + " normal");
            // Swapping the arguments turns the normal round, while depth and point stay the same.
            ExpectNear(ba.Normal, -ab.Normal, c.Name + " (reversed normal)");
        }
        if (c.CheckPoint) {
            ExpectNear(ab.Point, c.Point, c.Name + " point");
            ExpectNear(ba.Point, c.Point, c.Name + " point (reversed)");
        }
    }
}

TEST(GeometryOverlap, SeparatingTheContactByItsDepthLeavesTheShapesTouching) {
    // Moving B along the normal by the depth must end the overlap just there.
    for (const PairCase& c : PairCases()) {
        // Drops the rows that just touch: with depth 0 there is no overlap left to check at 98
        // percent.
        if (!c.Overlap || c.Depth < 1e-3f) {
            continue;
        }
        Contact contact;
        ASSERT_TRUE(Intersect(c.A, c.B, &contact));
        auto moved = [&](float distance) {
            // Works on a copy, so the same row can be moved by two different distances.
            Shape b = c.B;
            const Vector3 offset = contact.Normal * distance;
            switch (b.Type) {
            case ShapeType::Sphere:
                b.AsSphere.Center += offset;
                break;
            case ShapeType::Box:
                b.AsBox.Center += offset;
                break;
            case ShapeType::Capsule:
                // Both ends take the same offset; moving one alone would change the capsule's
                // length and direction.
                b.AsCapsule.A += offset;
                b.AsCapsule.B += offset;
                break;
            }
            return b;
        };
        // The two checks close in on the depth from both sides. With a depth of 0.5, a move of
        // 0.49 must still overlap and one of 0.51 must not. A depth that is clearly too large
        // fails the first check, one that is too small by more than 0.01 fails the second.
        EXPECT_TRUE(Intersect(c.A, moved(contact.Depth * 0.98f))) << c.Name;
        EXPECT_FALSE(Intersect(c.A, moved(contact.Depth + 0.01f))) << c.Name;
    }
}

// The parameters s and t are passed because the call needs them; the checks look at the points.
TEST(GeometryOverlap, SegmentClosestPointsAreExact) {
    float s = 0;
    float t = 0;
    Vector3 a;
    Vector3 b;
    // One segment runs along x at y = 0, the other along z at x = 0.5 and y = 1, so the nearest
    // points lie straight above each other at x = 0.5.
    ClosestPointsOnSegments({-1, 0, 0}, {1, 0, 0}, {0.5f, 1, -1}, {0.5f, 1, 1}, s, t, a, b);
    ExpectNear(a, {0.5f, 0, 0}, "crossing");
    ExpectNear(b, {0.5f, 1, 0}, "crossing");
    // Between x = 1 and x = 2 all points are equally near, so the answer is a choice: the middle,
    // 1.5.
    ClosestPointsOnSegments({0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {5, 1, 0}, s, t, a, b);
    ExpectNear(a, {1.5f, 0, 0}, "parallel overlap: its middle");
    ClosestPointsOnSegments({0, 0, 0}, {1, 0, 0}, {3, 1, 0}, {4, 1, 0}, s, t, a, b);
    ExpectNear(a, {1, 0, 0}, "parallel apart: nearer ends");
    ExpectNear(b, {3, 1, 0}, "parallel apart: nearer ends");
    // Both ends are the same point. A plain projection would divide by a squared length of zero
    // here, but the result must be that point.
    ExpectNear(ClosestPointOnSegment({0, 0, 0}, {0, 0, 0}, {1, 2, 3}), {0, 0, 0}, "degenerate segment");
}

namespace {
// One ray against one shape; distance and normal are compared for hits alone.
struct RayCase {
    RayCase(std::string name, Shape target, Vector3 origin, Vector3 direction, float maxDistance, bool hit,
            float distance = 0.0f, Vector3 normal = {})
        : Name(std::move(name)), Target(target), Origin(origin), Direction(direction),
          MaxDistance(maxDistance), Hit(hit), Distance(distance), Normal(normal) {}
    std::string Name;
    Shape Target;
    Vector3 Origin;
    Vector3 Direction;
    // Inclusive: a surface exactly at this distance is still hit.
    float MaxDistance;
    bool Hit;
    float Distance;
    Vector3 Normal;
};
} // namespace

TEST(GeometryRay, ClosedFormCases) {
    // The ball spans z = 4 to 6, so a ray from the origin along z meets it at distance 4.
    const Sphere ball{{0, 0, 5}, 1};
    const Box box = MakeBox({0, 0, 5}, {1, 1, 1});
    // The quarter turn about y brings the half extent of 2 onto z, so the front face is at 5 - 2 =
    // 3.
    const Box turned = MakeBox({0, 0, 5}, {2, 1, 1}, Quaternion::Euler(0, 90, 0)); // 4 deep along z
    // Its side faces the origin at z = 4.5, and its caps end at y = -1.5 and 1.5.
    const Capsule capsule{{0, -1, 5}, {0, 1, 5}, 0.5f};
    const Vector3 fwd{0, 0, 1};
    const float inf = std::numeric_limits<float>::infinity();
    // A ray that starts inside a shape misses it; one that starts on the surface hits at distance
    // 0 when going in and misses when going out. The cap row: y = 1.3 is 0.3 above the segment's
    // end, so the surface lies sqrt(0.25 - 0.09) = 0.4 in front of z = 5. That gives distance 4.6
    // and normal (0, 0.3, -0.4) / 0.5 = (0, 0.6, -0.8).
    const std::vector<RayCase> cases = {
        {"sphere ahead", ball, {0, 0, 0}, fwd, inf, true, 4, {0, 0, -1}},
        {"sphere beyond the length", ball, {0, 0, 0}, fwd, 3.9f, false},
        {"sphere exactly at the length", ball, {0, 0, 0}, fwd, 4.0f, true, 4, {0, 0, -1}},
        {"sphere behind", ball, {0, 0, 10}, fwd, inf, false},
        {"sphere grazed", ball, {1, 0, 0}, fwd, inf, true, 5, {1, 0, 0}},
        {"sphere from inside", ball, {0, 0.5f, 5}, fwd, inf, false},
        {"sphere from its surface inwards", ball, {0, 0, 4}, fwd, inf, true, 0, {0, 0, -1}},
        {"sphere from its surface outwards", ball, {0, 0, 4}, {0, 0, -1}, inf, false},
        {"box ahead", box, {0, 0, 0}, fwd, inf, true, 4, {0, 0, -1}},
        {"box from the side", box, {-5, 0.5f, 5}, {1, 0, 0}, inf, true, 4, {-1, 0, 0}},
        {"box from above", box, {0.3f, 9, 4.6f}, {0, -1, 0}, inf, true, 8, {0, 1, 0}},
        {"box missed", box, {1.01f, 0, 0}, fwd, inf, false},
        {"box from inside", box, {0, 0, 5}, fwd, inf, false},
        {"box from its face inwards", box, {0, 0, 4}, fwd, inf, true, 0, {0, 0, -1}},
        {"box from its face outwards", box, {0, 0, 6}, fwd, inf, false},
        {"turned box", turned, {0, 0, 0}, fwd, inf, true, 3, {0, 0, -1}},
        {"capsule side", capsule, {0, 0, 0}, fwd, inf, true, 4.5f, {0, 0, -1}},
        {"capsule cap from the front", capsule, {0, 1.3f, 0}, fwd, inf, true, 4.6f, {0, 0.6f, -0.8f}},
        {"capsule top from above", capsule, {0, 5, 5}, {0, -1, 0}, inf, true, 3.5f, {0, 1, 0}},
        {"capsule along its axis from below", capsule, {0, -4, 5}, {0, 1, 0}, 2.5f, true, 2.5f, {0, -1, 0}},
        {"capsule missed", capsule, {0.51f, 0, 0}, fwd, inf, false},
        {"capsule from inside", capsule, {0, 1.2f, 5}, fwd, inf, false},
        // Far origins must not lose the hit to rounding.
        {"sphere from far away", ball, {0, 0, -5000}, fwd, inf, true, 5004, {0, 0, -1}},
        {"capsule from far away", capsule, {-5000, 0.5f, 5}, {1, 0, 0}, inf, true, 4999.5f, {-1, 0, 0}},
    };
    for (const RayCase& c : cases) {
        RayHit hit;
        ASSERT_EQ(Raycast(c.Target, c.Origin, c.Direction, c.MaxDistance, hit), c.Hit) << c.Name;
        if (!c.Hit) {
            continue;
        }
        // The tolerance grows with the distance, since rounding does too, but does not drop below
        // Tol for hits at 0.
        EXPECT_NEAR(hit.Distance, c.Distance, Tol * std::max(1.0f, c.Distance)) << c.Name;
        // Near 5000 neighbouring floats are about 0.0005 apart, already more than Tol, so the
        // point is not compared there. The normal still is, at full strictness.
        if (c.Distance < 100.0f) {
            ExpectNear(hit.Point, c.Origin + c.Direction * c.Distance, c.Name + " point");
        }
        ExpectNear(hit.Normal, c.Normal, c.Name + " normal");
    }
}

TEST(GeometryBounds, CoverTurnedShapes) {
    // Turning about y widens x and z from 1 to R2 and leaves y alone, so the box around (1, 2, 3)
    // keeps y from 1 to 3.
    const Aabb box = BoundsOf(Shape(MakeBox({1, 2, 3}, {1, 1, 1}, Quaternion::Euler(0, 45, 0))));
    ExpectNear(box.Min, {1 - R2, 1, 3 - R2}, "turned box min");
    ExpectNear(box.Max, {1 + R2, 3, 3 + R2}, "turned box max");
    // The bounds are those of the two segment ends grown by the radius: x runs from 0 - 0.5 to 2 +
    // 0.5, and z, where the segment has no extent, from -0.5 to 0.5.
    const Aabb capsule = BoundsOf(Shape(Capsule{{0, -1, 0}, {2, 1, 0}, 0.5f}));
    ExpectNear(capsule.Min, {-0.5f, -1.5f, -0.5f}, "capsule min");
    ExpectNear(capsule.Max, {2.5f, 1.5f, 0.5f}, "capsule max");
}
