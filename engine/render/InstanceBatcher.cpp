/*
 * Collects instances into groups by key and hands out the non-empty groups in draw order. Groups
 * are never removed, so clearing keeps their keys and storage. The active list points into the
 * group vector, which adding may reallocate; Add and Clear therefore mark it stale, and a returned
 * list holds only until the next of either.
 */
#include "engine/render/InstanceBatcher.h"

#include <algorithm>
#include <cstring>

namespace Engine::Render {

void InstanceBatcher::Clear() {
    for (Batch& group : _groups)
        group.Instances.clear();
    _instanceCount = 0;
    _activeDirty = true;
}

void InstanceBatcher::Add(BatchKey key, const Core::Matrix4& model, Color color, float emission) {
    // Consecutive instances usually share a group (a model's parts, a pool of coins).
    std::size_t index = _lastGroup;
    // The bounds test covers the first instance, when no group exists yet.
    if (index >= _groups.size() || !(_groups[index].Key == key)) {
        index = _groups.size();
        for (std::size_t i = 0; i < _groups.size(); ++i) {
            if (_groups[i].Key == key) {
                index = i;
                break;
            }
        }
        if (index == _groups.size()) _groups.push_back({key, {}});
        _lastGroup = index;
    }
    InstanceData& data = _groups[index].Instances.emplace_back();
    std::memcpy(data.Model, model.m, sizeof(data.Model));
    data.Color = PackRgba8(color);
    data.Emission = emission;
    data.Padding[0] = data.Padding[1] = 0.0f;
    ++_instanceCount;
    _activeDirty = true;
}

const std::vector<const InstanceBatcher::Batch*>& InstanceBatcher::Batches() {
    if (!_activeDirty) return _active;
    _active.clear();
    for (const Batch& group : _groups)
        if (!group.Instances.empty()) _active.push_back(&group);
    // Casters and non-casters of one mesh end up adjacent: lit mesh 3 sorts as 6 without shadows
    // and 7 with them.
    std::sort(_active.begin(), _active.end(),
              [](const Batch* a, const Batch* b) { return a->Key.SortValue() < b->Key.SortValue(); });
    _activeDirty = false;
    return _active;
}

} // namespace Engine::Render
