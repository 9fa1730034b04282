#pragma once
// Groups the frame's mesh instances by what a draw call shares (mesh, shading pass, shadow
// casting), so one instanced draw covers every instance of a group and the draw-call count stays
// flat however many objects there are. Colour and emission are per-instance data, so objects of
// different colours still share a draw. Groups keep their storage across frames: steady-state
// frames allocate nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Matrix4.h"
#include "engine/render/Color.h"

namespace Engine::Render {

enum class ShadingPass : std::uint8_t {
    Lit,  // sun, hemisphere ambient, shadows
    Unlit // flat colour (helpers, debug)
};

struct BatchKey {
    std::uint32_t Mesh = 0; // the renderer's mesh id
    ShadingPass Pass = ShadingPass::Lit;
    bool CastShadows = true;

    bool operator==(const BatchKey&) const = default;
    // Orders groups for drawing: by pass, then mesh (fewer state changes).
    std::uint64_t SortValue() const {
        return (static_cast<std::uint64_t>(Pass) << 40) | (static_cast<std::uint64_t>(Mesh) << 1) |
               (CastShadows ? 1u : 0u);
    }
};

// One instance as the vertex shader reads it (80 bytes).
struct InstanceData {
    float Model[16];     // object to world, column-major
    std::uint32_t Color; // RGBA8, sRGB
    float Emission;      // 0: lit only; 1: shows its own colour whatever the light
    float Padding[2];
};
static_assert(sizeof(InstanceData) == 80, "the instance layout is part of the shader interface");

class InstanceBatcher {
public:
    struct Batch {
        BatchKey Key;
        std::vector<InstanceData> Instances;
    };

    // Empties every group (keeping their storage).
    void Clear();
    void Add(BatchKey key, const Core::Matrix4& model, Color color, float emission);

    // Every group that has instances this frame, sorted by BatchKey::SortValue.
    const std::vector<const Batch*>& Batches();
    std::size_t InstanceCount() const { return _instanceCount; }
    // Groups ever created (not only this frame's).
    std::size_t GroupCapacity() const { return _groups.size(); }

private:
    std::vector<Batch> _groups;
    std::vector<const Batch*> _active;
    std::size_t _lastGroup = 0;
    std::size_t _instanceCount = 0;
    bool _activeDirty = true;
};

} // namespace Engine::Render
