#pragma once
// One piece of a piecewise linear curve: inputs in [Min, Max] map linearly onto [MinValue, MaxValue].

#include <string>

#include "engine/scene/Reflection.h"

namespace Modules::Utils {

struct MappingRangeEntry {
    std::string Id; // designer's label; the mapping ignores it
    float Min = 0.0f;
    float Max = 1.0f; // above Min
    float MinValue = 0.0f;
    float MaxValue = 0.0f;

    // `x` clamped to [Min, Max] (raised to Min first, then lowered to Max) and mapped linearly.
    // A degenerate entry (Max == Min) gives MinValue instead of dividing by zero.
    [[nodiscard]] float GetRangedValue(float x) const;

    static void Describe(Engine::Scene::TypeDesc<MappingRangeEntry>& d) {
        d.Field("Id", &MappingRangeEntry::Id)
            .Field("Min", &MappingRangeEntry::Min)
            .Field("Max", &MappingRangeEntry::Max)
            .Field("MinValue", &MappingRangeEntry::MinValue)
            .Field("MaxValue", &MappingRangeEntry::MaxValue);
    }
};

} // namespace Modules::Utils
