#pragma once
// World-space shapes and the exact tests between them: overlap with contact data, and rays.
// Pure functions on plain values; the PhysicsWorld builds these from colliders every step.
//
// Conventions shared by every function here:
// - Shapes are closed: touching (distance exactly 0) counts as overlapping.
// - Contact::Normal is a unit vector from the first shape towards the second (the direction to
//   move the second one to separate them); Depth >= 0 is how far; Point lies halfway between the
//   two surfaces along the normal.
// - Rays take a unit direction and report where they enter a shape, at a distance in
//   [0, maxDistance]. A ray that starts inside a shape does not hit it; one that starts on its
//   surface and points inwards hits at distance 0.

#include <cstdint>

#include "engine/core/Vector3.h"

namespace Engine::Physics::Geometry {

using Core::Vector3;

struct Aabb {
    Vector3 Min;
    Vector3 Max;

    bool Overlaps(const Aabb& other) const {
        return Min.x <= other.Max.x && other.Min.x <= Max.x && Min.y <= other.Max.y && other.Min.y <= Max.y &&
               Min.z <= other.Max.z && other.Min.z <= Max.z;
    }
    bool Contains(Vector3 p) const {
        return p.x >= Min.x && p.x <= Max.x && p.y >= Min.y && p.y <= Max.y && p.z >= Min.z && p.z <= Max.z;
    }
};

struct Sphere {
    Vector3 Center;
    float Radius = 0.0f;
};

// The points within Radius of the segment A-B.
struct Capsule {
    Vector3 A;
    Vector3 B;
    float Radius = 0.0f;
};

// Oriented box: Axes are orthonormal, HalfExtents measured along them.
struct Box {
    Vector3 Center;
    Vector3 Axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    Vector3 HalfExtents;
};

enum class ShapeType : std::uint8_t { Sphere, Box, Capsule };

// One of the three, tagged.
struct Shape {
    ShapeType Type = ShapeType::Sphere;
    union {
        Sphere AsSphere;
        Box AsBox;
        Capsule AsCapsule;
    };

    Shape() : AsBox() {}
    Shape(const Sphere& s) : Type(ShapeType::Sphere), AsSphere(s) {}
    Shape(const Box& b) : Type(ShapeType::Box), AsBox(b) {}
    Shape(const Capsule& c) : Type(ShapeType::Capsule), AsCapsule(c) {}
};

struct Contact {
    Vector3 Point;
    Vector3 Normal = Vector3::Up();
    float Depth = 0.0f;
};

struct RayHit {
    float Distance = 0.0f;
    Vector3 Point;
    Vector3 Normal;
};

// Inline: the collision step takes the bounds of every candidate it meets.
inline Aabb BoundsOf(const Sphere& s) {
    const Vector3 r{s.Radius, s.Radius, s.Radius};
    return {s.Center - r, s.Center + r};
}
Aabb BoundsOf(const Box& box);
inline Aabb BoundsOf(const Capsule& c) {
    const Vector3 r{c.Radius, c.Radius, c.Radius};
    return {Vector3::Min(c.A, c.B) - r, Vector3::Max(c.A, c.B) + r};
}
Aabb BoundsOf(const Shape& shape);

// Overlap tests; `contact` (optional) is filled only when they overlap.
bool Intersect(const Sphere& a, const Sphere& b, Contact* contact = nullptr);
bool Intersect(const Sphere& a, const Box& b, Contact* contact = nullptr);
bool Intersect(const Sphere& a, const Capsule& b, Contact* contact = nullptr);
bool Intersect(const Box& a, const Box& b, Contact* contact = nullptr);
bool Intersect(const Box& a, const Capsule& b, Contact* contact = nullptr);
bool Intersect(const Capsule& a, const Capsule& b, Contact* contact = nullptr);
// Any pair, either order.
bool Intersect(const Shape& a, const Shape& b, Contact* contact = nullptr);

bool Raycast(const Sphere& sphere, Vector3 origin, Vector3 direction, float maxDistance, RayHit& hit);
bool Raycast(const Box& box, Vector3 origin, Vector3 direction, float maxDistance, RayHit& hit);
bool Raycast(const Capsule& capsule, Vector3 origin, Vector3 direction, float maxDistance, RayHit& hit);
bool Raycast(const Shape& shape, Vector3 origin, Vector3 direction, float maxDistance, RayHit& hit);

// Closest points of segments p1-q1 and p2-q2: c1 = p1 + s (q1 - p1), c2 = p2 + t (q2 - p2).
// Parallel overlapping segments give the middle of the overlap.
void ClosestPointsOnSegments(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2, float& s, float& t, Vector3& c1,
                             Vector3& c2);
// Point of segment a-b closest to p.
Vector3 ClosestPointOnSegment(Vector3 a, Vector3 b, Vector3 p);

} // namespace Engine::Physics::Geometry
