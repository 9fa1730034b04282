/*
 * Each part's world matrix is the model's matrix times a cached local one. Both vectors run
 * parallel to the parts: a compare of the poses picks the locals to rebuild, and one flag then
 * decides whether the products are redone. The returned span points into the cache.
 */
#include "engine/render/ModelPartCache.h"

#include <cstring>

#include "engine/core/Quaternion.h"
#include "engine/render/RenderComponents.h"

namespace Engine::Render {

using Core::Matrix4;
using Core::Vector3;

namespace {
// Bitwise, so that a NaN field still compares equal to itself and the cache does not churn.
bool Same(const Vector3& a, const Vector3& b) {
    // 0.0 and -0.0 count as different here, which costs a rebuild but does not change the result.
    return std::memcmp(&a, &b, sizeof(Vector3)) == 0;
}
} // namespace

std::span<const Matrix4> ModelPartCache::WorldMatrices(std::span<const ModelPart> parts, const Matrix4& world) {
    bool changed = std::memcmp(world.m, _lastWorld.m, sizeof(world.m)) != 0;
    if (_poses.size() != parts.size()) {
        _poses.resize(parts.size());
        _world.resize(parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const ModelPart& part = parts[i];
            _poses[i] = {part.Position, part.Rotation, part.Scale,
                         Matrix4::TRS(part.Position, Core::Quaternion::Euler(part.Rotation), part.Scale)};
        }
        // The resized _world holds no products for its new entries yet, even if the model's matrix
        // is the same.
        changed = true;
    } else {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const ModelPart& part = parts[i];
            Pose& pose = _poses[i];
            if (Same(pose.Position, part.Position) && Same(pose.Rotation, part.Rotation) &&
                Same(pose.Scale, part.Scale))
                continue;
            pose = {part.Position, part.Rotation, part.Scale,
                    Matrix4::TRS(part.Position, Core::Quaternion::Euler(part.Rotation), part.Scale)};
            // One changed part is enough to redo every product below.
            changed = true;
        }
    }
    if (changed) {
        _lastWorld = world;
        for (std::size_t i = 0; i < parts.size(); ++i)
            _world[i] = world * _poses[i].Local;
    }
    return _world;
}

} // namespace Engine::Render
