/*
 * Generates the primitive meshes as vertex and index lists. The solid shapes pass their corners
 * through ConvexBuilder, which turns each face outwards and then calls AddTriangle or AddQuad; the
 * plane calls AddQuad directly. Each face gets its own vertices with one normal, so edges look
 * hard and neighbouring faces share no indices. Segment, ring and cell counts are clamped, which
 * bounds the size of the result.
 */
#include "engine/render/MeshData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "engine/core/Mathf.h"

namespace Engine::Render {

using Core::Vector3;

namespace {

// Every primitive is convex around the origin: a face whose normal points inwards is flipped, so
// the generators below need not get each winding right by hand.
struct ConvexBuilder {
    MeshData& Mesh;

    // The normal dotted with a point of the face gives the plane's signed offset from the origin,
    // negative when the normal points inwards. Swapping b and c reverses the winding, and
    // AddTriangle recomputes the normal from the new order, so the two stay in agreement.
    void Triangle(Vector3 a, Vector3 b, Vector3 c) {
        const Vector3 n = Vector3::Cross(b - a, c - a);
        if (n.SqrMagnitude() < 1e-14f) return; // degenerate (a pole of a fine sphere)
        if (Vector3::Dot(n, (a + b + c) / 3.0f) < 0.0f) std::swap(b, c);
        Mesh.AddTriangle(a, b, c);
    }
    // Corners must go around the face in order and lie in one plane, since the normal comes from
    // the first three. Swapping b and d walks the same outline backwards and keeps the diagonal
    // from a to c.
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
        const Vector3 n = Vector3::Cross(b - a, c - a);
        if (Vector3::Dot(n, (a + b + c + d) / 4.0f) < 0.0f) {
            std::swap(b, d);
        }
        Mesh.AddQuad(a, b, c, d);
    }
};

Vector3 Ring(float angle, float radius, float y) {
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

} // namespace

const char* MeshKindName(MeshKind kind) {
    switch (kind) {
    case MeshKind::Box:
        return "Box";
    case MeshKind::Sphere:
        return "Sphere";
    case MeshKind::Cylinder:
        return "Cylinder";
    case MeshKind::Capsule:
        return "Capsule";
    case MeshKind::Cone:
        return "Cone";
    case MeshKind::Plane:
        return "Plane";
    }
    return "?";
}

void MeshData::AddTriangle(Vector3 a, Vector3 b, Vector3 c) {
    const Vector3 normal = Vector3::Cross(b - a, c - a).Normalized();
    const auto base = static_cast<std::uint32_t>(Vertices.size());
    Vertices.push_back({a, normal});
    Vertices.push_back({b, normal});
    Vertices.push_back({c, normal});
    Indices.insert(Indices.end(), {base, base + 1, base + 2});
}

void MeshData::AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    const Vector3 normal = Vector3::Cross(b - a, c - a).Normalized();
    const auto base = static_cast<std::uint32_t>(Vertices.size());
    Vertices.push_back({a, normal});
    Vertices.push_back({b, normal});
    Vertices.push_back({c, normal});
    Vertices.push_back({d, normal});
    // The quad splits along a to c: with 4 vertices already present the indices are 4, 5, 6 and 4,
    // 6, 7.
    Indices.insert(Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void MeshData::Bounds(Vector3& min, Vector3& max) const {
    if (Vertices.empty()) {
        min = max = Vector3::Zero();
        return;
    }
    min = max = Vertices.front().Position;
    for (const Vertex& v : Vertices) {
        min = Vector3::Min(min, v.Position);
        max = Vector3::Max(max, v.Position);
    }
}

MeshData MakeBox() {
    MeshData mesh;
    ConvexBuilder b{mesh};
    const float h = 0.5f;
    // Four corners per face, in order around the face.
    b.Quad({-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}); // -z
    // The first three corners give a normal of (0, 0, -1), but the face centre is (0, 0, 0.5): the
    // dot product is -0.5, so Quad reverses this one.
    b.Quad({-h, -h, h}, {-h, h, h}, {h, h, h}, {h, -h, h});     // +z
    b.Quad({-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}); // -x
    b.Quad({h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h});     // +x
    b.Quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}); // -y
    b.Quad({-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h});     // +y
    return mesh;
}

// Starts from the 20 faces of an icosahedron and splits each into four per level, which makes 320
// faces at level 2 and 20480 at the limit of 5. Points stay on the unit sphere until the end,
// where they are halved to radius 0.5.
MeshData MakeSphere(int subdivisions) {
    subdivisions = std::clamp(subdivisions, 0, 5);
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<Vector3> points = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                   {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (Vector3& p : points)
        p = p.Normalized();
    std::vector<std::array<std::uint32_t, 3>> faces = {
        {0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
        {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
        {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    for (int level = 0; level < subdivisions; ++level) {
        // Neighbouring faces share an edge, so its midpoint is made once per level and reused.
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> midpoints;
        auto midpoint = [&](std::uint32_t a, std::uint32_t b) {
            // Neighbours walk their common edge in opposite directions, such as 11 to 5 and 5 to
            // 11; ordering the pair gives both the same key.
            const auto key = std::minmax(a, b);
            const auto found = midpoints.find(key);
            if (found != midpoints.end()) return found->second;
            // Normalizing pushes the midpoint out to the sphere; without it the finer faces would
            // stay flat on the old ones.
            points.push_back(((points[a] + points[b]) * 0.5f).Normalized());
            const auto index = static_cast<std::uint32_t>(points.size() - 1);
            midpoints.emplace(key, index);
            return index;
        };
        std::vector<std::array<std::uint32_t, 3>> finer;
        finer.reserve(faces.size() * 4);
        for (const auto& f : faces) {
            const std::uint32_t ab = midpoint(f[0], f[1]);
            const std::uint32_t bc = midpoint(f[1], f[2]);
            const std::uint32_t ca = midpoint(f[2], f[0]);
            finer.push_back({f[0], ab, ca});
            finer.push_back({f[1], bc, ab});
            finer.push_back({f[2], ca, bc});
            finer.push_back({ab, bc, ca});
        }
        faces = std::move(finer);
    }
    MeshData mesh;
    ConvexBuilder b{mesh};
    for (const auto& f : faces)
        b.Triangle(points[f[0]] * 0.5f, points[f[1]] * 0.5f, points[f[2]] * 0.5f);
    return mesh;
}

// Radius 0.5 and y from -1 to 1. Each segment adds one side quad and a slice of both caps, 10
// vertices in all.
MeshData MakeCylinder(int segments) {
    segments = std::clamp(segments, 3, 256);
    MeshData mesh;
    ConvexBuilder b{mesh};
    const float step = 2.0f * Core::Mathf::Pi / static_cast<float>(segments);
    const Vector3 top{0, 1, 0};
    const Vector3 bottom{0, -1, 0};
    for (int i = 0; i < segments; ++i) {
        const float a0 = step * static_cast<float>(i);
        const float a1 = step * static_cast<float>(i + 1);
        const Vector3 t0 = Ring(a0, 0.5f, 1.0f), t1 = Ring(a1, 0.5f, 1.0f);
        const Vector3 b0 = Ring(a0, 0.5f, -1.0f), b1 = Ring(a1, 0.5f, -1.0f);
        b.Quad(b0, t0, t1, b1);
        b.Triangle(top, t0, t1);
        b.Triangle(bottom, b0, b1);
    }
    return mesh;
}

// Builds rows of ring radius and height, then joins each row to the next. With one ring the rows
// are about (0, 1), (0.5, 0.5), (0.5, -0.5) and (0, -1): the middle pair spans the straight side
// and the outer pairs the caps.
MeshData MakeCapsule(int segments, int rings) {
    segments = std::clamp(segments, 3, 256);
    rings = std::clamp(rings, 1, 64);
    MeshData mesh;
    ConvexBuilder b{mesh};
    const float step = 2.0f * Core::Mathf::Pi / static_cast<float>(segments);
    const float radius = 0.5f;
    const float half = 0.5f; // half the straight part: total height 2 = 2 × 0.5 + 2 × radius
    // Latitude rows from the top pole to the bottom pole; the two equators repeat at ±half.
    std::vector<std::pair<float, float>> rows; // (ring radius, y)
    for (int r = 0; r <= rings; ++r) {
        const float phi = 0.5f * Core::Mathf::Pi * static_cast<float>(r) / static_cast<float>(rings);
        rows.emplace_back(radius * std::sin(phi), half + radius * std::cos(phi));
    }
    for (int r = rings; r >= 0; --r) {
        const float phi = 0.5f * Core::Mathf::Pi * static_cast<float>(r) / static_cast<float>(rings);
        rows.emplace_back(radius * std::sin(phi), -half - radius * std::cos(phi));
    }
    for (std::size_t row = 0; row + 1 < rows.size(); ++row) {
        const auto [r0, y0] = rows[row];
        const auto [r1, y1] = rows[row + 1];
        for (int i = 0; i < segments; ++i) {
            const float a0 = step * static_cast<float>(i);
            const float a1 = step * static_cast<float>(i + 1);
            const Vector3 p00 = Ring(a0, r0, y0), p01 = Ring(a1, r0, y0);
            const Vector3 p10 = Ring(a0, r1, y1), p11 = Ring(a1, r1, y1);
            // At a pole the row's points coincide, so only one triangle is left per segment. The
            // smallest other ring, at 64 rings, has a radius of about 0.012, well above this
            // limit.
            if (r0 < 1e-6f) {
                b.Triangle(p00, p10, p11);
            } else if (r1 < 1e-6f) {
                b.Triangle(p00, p10, p01);
            } else {
                // Curved rows are not planar: two triangles with their own normals.
                b.Triangle(p00, p10, p11);
                b.Triangle(p00, p11, p01);
            }
        }
    }
    return mesh;
}

// Height 1 and radius 0.5, centred so that the origin is inside, as the outward test in
// ConvexBuilder needs.
MeshData MakeCone(int segments) {
    segments = std::clamp(segments, 3, 256);
    MeshData mesh;
    ConvexBuilder b{mesh};
    const float step = 2.0f * Core::Mathf::Pi / static_cast<float>(segments);
    const Vector3 apex{0, 0.5f, 0};
    const Vector3 base{0, -0.5f, 0};
    for (int i = 0; i < segments; ++i) {
        const Vector3 p0 = Ring(step * static_cast<float>(i), 0.5f, -0.5f);
        const Vector3 p1 = Ring(step * static_cast<float>(i + 1), 0.5f, -0.5f);
        b.Triangle(apex, p0, p1);
        b.Triangle(base, p0, p1);
    }
    return mesh;
}

// A 1 × 1 sheet at y = 0. It bypasses ConvexBuilder because a sheet through the origin gives a dot
// product of zero, which says nothing about its facing; the corner order alone makes the normal
// +y.
MeshData MakePlane(int cells) {
    cells = std::clamp(cells, 1, 1024);
    MeshData mesh;
    const float size = 1.0f / static_cast<float>(cells);
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            const float x0 = -0.5f + size * static_cast<float>(x), x1 = x0 + size;
            const float z0 = -0.5f + size * static_cast<float>(z), z1 = z0 + size;
            // Clockwise seen from above (+y).
            mesh.AddQuad({x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0});
        }
    }
    return mesh;
}

MeshData MakeMesh(MeshKind kind) {
    switch (kind) {
    case MeshKind::Box:
        return MakeBox();
    case MeshKind::Sphere:
        return MakeSphere();
    case MeshKind::Cylinder:
        return MakeCylinder();
    case MeshKind::Capsule:
        return MakeCapsule();
    case MeshKind::Cone:
        return MakeCone();
    case MeshKind::Plane:
        return MakePlane();
    }
    // A value outside the enum still yields a drawable mesh.
    return MakeBox();
}

} // namespace Engine::Render
