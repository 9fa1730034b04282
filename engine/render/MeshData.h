#pragma once
// CPU-side meshes and the primitive shapes, flat-shaded for the low-poly look: every face has its
// own vertices carrying the face normal, so lighting shows the facets.
//
// Winding: triangles are clockwise seen from the side their normal points to (the front), and
// normal = normalize(Cross(b - a, c - a)) in the left-handed world. The renderer culls the back.
//
// Sizes (object space, centred on the origin unless noted):
//   Box       1 × 1 × 1
//   Sphere    diameter 1 (an icosphere)
//   Cylinder  diameter 1, height 2 (y from -1 to 1), capped
//   Capsule   diameter 1, height 2 including the caps
//   Cone      base diameter 1 at y = -0.5, apex at y = 0.5, capped
//   Plane     1 × 1 in x and z, facing +y

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Reflection.h"

namespace Engine::Render {

enum class MeshKind { Box, Sphere, Cylinder, Capsule, Cone, Plane };
inline constexpr int MeshKindCount = 6;

inline void Describe(Scene::EnumDesc<MeshKind>& d) {
    d.Value("Box", MeshKind::Box)
        .Value("Sphere", MeshKind::Sphere)
        .Value("Cylinder", MeshKind::Cylinder)
        .Value("Capsule", MeshKind::Capsule)
        .Value("Cone", MeshKind::Cone)
        .Value("Plane", MeshKind::Plane);
}

const char* MeshKindName(MeshKind kind);

struct Vertex {
    Core::Vector3 Position;
    Core::Vector3 Normal;
};

struct MeshData {
    std::vector<Vertex> Vertices;
    std::vector<std::uint32_t> Indices; // three per triangle

    std::size_t TriangleCount() const { return Indices.size() / 3; }
    // Appends a triangle with its face normal (clockwise a, b, c seen from the front).
    void AddTriangle(Core::Vector3 a, Core::Vector3 b, Core::Vector3 c);
    // Appends a planar quad a, b, c, d (clockwise) as two triangles sharing four vertices.
    void AddQuad(Core::Vector3 a, Core::Vector3 b, Core::Vector3 c, Core::Vector3 d);
    // Smallest box holding every vertex.
    void Bounds(Core::Vector3& min, Core::Vector3& max) const;
};

MeshData MakeBox();
// subdivisions 0: an icosahedron (20 faces); each level multiplies the faces by 4. 0 ... 5.
MeshData MakeSphere(int subdivisions = 2);
// segments around: 3 ... 256.
MeshData MakeCylinder(int segments = 16);
// segments around (3 ... 256), rings per hemisphere (1 ... 64).
MeshData MakeCapsule(int segments = 16, int rings = 4);
MeshData MakeCone(int segments = 16);
// cells per side: 1 ... 1024.
MeshData MakePlane(int cells = 1);
// The default shape of a kind (the sizes above, the default detail).
MeshData MakeMesh(MeshKind kind);

} // namespace Engine::Render
