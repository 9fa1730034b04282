// The cache of a model's part matrices gives world * TRS(part) after any change of a part's pose,
// of the part list or of the model's world matrix, as if nothing were cached.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/render/ModelPartCache.h"
#include "engine/render/RenderComponents.h"

namespace Engine::Render {
namespace {

using Core::Matrix4;
using Core::Quaternion;
using Core::Vector3;

// Three parts with different meshes, positions and scales, two of them rotated, so that a matrix
// served for the wrong part does not match by chance.
std::vector<ModelPart> Parts() {
    return {{.Mesh = MeshKind::Box, .Position = {0, 0.1f, 0}, .Scale = {3.9f, 1.2f, 3.9f}},
            {.Mesh = MeshKind::Cylinder, .Position = {0.3f, 0.5f, 0}, .Rotation = {0, 0, 90}, .Scale = {0.3f, 0.1f, 0.3f}},
            {.Mesh = MeshKind::Cone, .Position = {-0.2f, 0, 0.4f}, .Rotation = {10, 45, -90}}};
}

// Recomputes every matrix from the part's pose and compares element by element. The world matrix
// stands on the left, so a part is scaled, turned and moved in the model's space first and then
// carried into the world. The size check comes first because the loop indexes the result by part;
// with no parts, it is the whole test.
void ExpectUncached(std::span<const Matrix4> got, const std::vector<ModelPart>& parts, const Matrix4& world) {
    ASSERT_EQ(got.size(), parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Matrix4 want =
            world * Matrix4::TRS(parts[i].Position, Quaternion::Euler(parts[i].Rotation), parts[i].Scale);
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(got[i].m[k], want.m[k], 1e-5f) << "part " << i << ", element " << k;
    }
}

// One named edit of the part list, the world matrix or both, applied between two queries of the
// same cache.
struct Change {
    const char* Name;
    std::function<void(std::vector<ModelPart>&, Matrix4&)> Apply;
};

// Every change starts from fresh parts, a fresh world matrix and an empty cache, so no case leans
// on what an earlier one left behind. The first query fills the cache, the second must notice the
// change, and the third repeats the same input.
TEST(ModelPartCache, FollowsEveryChangeOfThePartsAndOfTheWorldMatrix) {
    const Change changes[] = {
        {"nothing", [](auto&, auto&) {}},
        {"a part moves", [](auto& parts, auto&) { parts[1].Position.y += 0.25f; }},
        {"a part turns", [](auto& parts, auto&) { parts[2].Rotation.y = 130.0f; }},
        {"a part scales", [](auto& parts, auto&) { parts[0].Scale.x = 2.0f; }},
        {"the model moves", [](auto&, auto& world) { world = Matrix4::Translate({5, 0, -2}) * world; }},
        {"the model turns", [](auto&, auto& world) { world = world * Matrix4::Rotate(Quaternion::Euler(0, 30, 0)); }},
        {"a part is added", [](auto& parts, auto&) { parts.push_back({.Position = {1, 1, 1}}); }},
        {"a part is removed", [](auto& parts, auto&) { parts.erase(parts.begin()); }},
        {"every part is removed", [](auto& parts, auto&) { parts.clear(); }},
        {"a part and the model change", [](auto& parts, auto& world) {
             // Changing both at once catches a refresh that handles the new world matrix but keeps
             // the old local matrix of the part, or the reverse.
             parts[0].Position.x = -1.0f;
             world = Matrix4::Scale({2, 2, 2}) * world;
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.Name);
        std::vector<ModelPart> parts = Parts();
        Matrix4 world = Matrix4::TRS({1, 2, 3}, Quaternion::Euler(0, 20, 5), {0.8f, 0.8f, 0.8f});
        ModelPartCache cache;
        ExpectUncached(cache.WorldMatrices(parts, world), parts, world);
        change.Apply(parts, world);
        ExpectUncached(cache.WorldMatrices(parts, world), parts, world);
        ExpectUncached(cache.WorldMatrices(parts, world), parts, world); // and stays right unchanged
    }
}

TEST(ModelPartCache, ACopiedCacheServesTheCopysParts) {
    std::vector<ModelPart> parts = Parts();
    const Matrix4 world = Matrix4::Translate({0, 1, 0});
    ModelPartCache original;
    (void)original.WorldMatrices(parts, world);
    // The copy is taken after the cache has been filled, so it starts out holding matrices for the
    // old pose. The rotation set next must still be noticed by the copy.
    ModelPartCache copy = original;
    parts[1].Rotation.x = 33.0f;
    ExpectUncached(copy.WorldMatrices(parts, world), parts, world);
}

} // namespace
} // namespace Engine::Render
