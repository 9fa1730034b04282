#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "engine/render/MeshData.h"

namespace Engine::Render {
namespace {

using Core::Vector3;

struct Shape {
    const char* Name;
    MeshData Mesh;
    std::size_t Triangles;
    Vector3 Min, Max;
    bool Closed;
};

// Positions rounded to a grid so that shared corners compare equal.
std::tuple<long, long, long> Key(Vector3 p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

TEST(MeshDataTest, PrimitivesHaveTheirCountsSizesAndOutwardFlatNormals) {
    const Shape shapes[] = {
        {"box", MakeBox(), 12, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
        // The icosahedron's corners lie off the axes: (0, ±1, ±φ) / |(1, φ)| / 2.
        {"icosahedron",
         MakeSphere(0),
         20,
         {-0.425325f, -0.425325f, -0.425325f},
         {0.425325f, 0.425325f, 0.425325f},
         true},
        {"sphere", MakeSphere(2), 320, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
        // Sides (2 each) and two caps (1 each) per segment.
        {"cylinder", MakeCylinder(16), 16 * 4, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
        // Per segment: pole triangles at both ends, two per row between.
        {"capsule",
         MakeCapsule(16, 4),
         16 * (2 + 2 * (2 * 4 - 1)),
         {-0.5f, -1.0f, -0.5f},
         {0.5f, 1.0f, 0.5f},
         true},
        {"cone", MakeCone(12), 12 * 2, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
        {"plane", MakePlane(4), 32, {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}, false},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.Name);
        const MeshData& m = s.Mesh;
        EXPECT_EQ(m.TriangleCount(), s.Triangles);
        ASSERT_EQ(m.Indices.size() % 3, 0u);
        Vector3 min, max;
        m.Bounds(min, max);
        EXPECT_TRUE(Vector3::Approximately(min, s.Min, 1e-4f)) << min.x << " " << min.y << " " << min.z;
        EXPECT_TRUE(Vector3::Approximately(max, s.Max, 1e-4f)) << max.x << " " << max.y << " " << max.z;

        std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
        for (std::size_t t = 0; t < m.Indices.size(); t += 3) {
            const Vertex& a = m.Vertices.at(m.Indices[t]);
            const Vertex& b = m.Vertices.at(m.Indices[t + 1]);
            const Vertex& c = m.Vertices.at(m.Indices[t + 2]);
            // Flat: the three corners carry the face normal, unit length, matching the winding.
            const Vector3 face =
                Vector3::Cross(b.Position - a.Position, c.Position - a.Position).Normalized();
            for (const Vertex* v : {&a, &b, &c}) {
                EXPECT_NEAR(v->Normal.Magnitude(), 1.0f, 1e-4f);
                EXPECT_TRUE(Vector3::Approximately(v->Normal, face, 1e-3f));
            }
            // Outward: away from the centre (convex shapes), up for the plane.
            const Vector3 centroid = (a.Position + b.Position + c.Position) / 3.0f;
            const Vector3 outward = s.Closed ? centroid : Vector3::Up();
            EXPECT_GT(Vector3::Dot(face, outward), 0.0f) << "triangle " << t / 3;
            // Each directed edge once: a closed surface then pairs every edge with its reverse.
            const Vector3 corners[3] = {a.Position, b.Position, c.Position};
            for (int e = 0; e < 3; ++e)
                ++edges[{Key(corners[e]), Key(corners[(e + 1) % 3])}];
        }
        if (s.Closed) {
            for (const auto& [edge, count] : edges) {
                EXPECT_EQ(count, 1);
                EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << "an open edge";
            }
        }
    }
}

TEST(MeshDataTest, DetailIsClampedToItsRange) {
    EXPECT_EQ(MakeCylinder(1).TriangleCount(), MakeCylinder(3).TriangleCount());
    EXPECT_EQ(MakeSphere(-4).TriangleCount(), 20u);
    EXPECT_EQ(MakeSphere(99).TriangleCount(), MakeSphere(5).TriangleCount());
    EXPECT_EQ(MakePlane(0).TriangleCount(), 2u);
    EXPECT_EQ(MakeMesh(MeshKind::Sphere).TriangleCount(), MakeSphere().TriangleCount());
}

} // namespace
} // namespace Engine::Render
