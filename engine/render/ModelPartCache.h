#pragma once
// The world matrices of a model's parts, kept between frames: a part's local TRS is rebuilt only
// when its position, rotation or scale changed, and the parts' world matrices only when those or
// the model's world matrix changed. A model that stands still costs a compare of its world matrix
// and of its parts' poses per frame, instead of an Euler-to-quaternion, a TRS and a matrix product
// per part. Owned by a ModelRenderer; the results are plain values, so a copied cache stays right.

#include <cstddef>
#include <span>
#include <vector>

#include "engine/core/Matrix4.h"
#include "engine/core/Vector3.h"

namespace Engine::Render {

struct ModelPart;

// A hint only: the cache lines of `size` bytes at `object`, about to be read.
inline void Prefetch(const void* object, std::size_t size) {
    const char* bytes = static_cast<const char*>(object);
    for (std::size_t offset = 0; offset < size; offset += 64)
        __builtin_prefetch(bytes + offset);
}

class ModelPartCache {
public:
    // parts[i]'s object-to-world matrix is world * TRS(parts[i]) at [i]. Valid until the next call.
    std::span<const Core::Matrix4> WorldMatrices(std::span<const ModelPart> parts, const Core::Matrix4& world);
    // Asks the memory for what WorldMatrices of a still model reads (a hint for a walk of many).
    void Prefetch() const {
        Render::Prefetch(_poses.data(), _poses.size() * sizeof(Pose));
        Render::Prefetch(_world.data(), _world.size() * sizeof(Core::Matrix4));
    }

private:
    struct Pose {
        Core::Vector3 Position, Rotation, Scale;
        Core::Matrix4 Local;
    };
    std::vector<Pose> _poses;
    std::vector<Core::Matrix4> _world;
    Core::Matrix4 _lastWorld;
};

} // namespace Engine::Render
