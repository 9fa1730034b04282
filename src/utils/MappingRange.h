#pragma once
// A piecewise linear mapping edited as a short table of input ranges. Configuration asset.

#include <cstddef>
#include <vector>

#include "src/utils/MappingRangeEntry.h"
#include "engine/scene/ConfigAsset.h"
#include "engine/scene/Reflection.h"

namespace Modules::Utils {

class MappingRange : public Engine::Scene::ConfigAsset {
public:
    MappingRange() = default;
    // Kept as given; call Sort() if the entries are not in ascending order of Min.
    explicit MappingRange(std::vector<MappingRangeEntry> entries) : _entries(std::move(entries)) {}

    // Appends, then sorts.
    void AddEntry(MappingRangeEntry entry);
    // Removes the entry at `index`, then sorts. An index outside the table logs an error and
    // changes nothing.
    void DeleteEntry(std::size_t index);
    [[nodiscard]] std::vector<MappingRangeEntry>& GetEntries() { return _entries; }
    [[nodiscard]] const std::vector<MappingRangeEntry>& GetEntries() const { return _entries; }
    // Stable sort by ascending Min; entries with a NaN Min go last.
    void Sort();

    // The last entry in table order whose Min lies strictly below `value`, else the first entry: an
    // input equal to an entry's Min belongs to the entry before it. With no entries it logs an error
    // and returns an entry that maps everything to 0.
    [[nodiscard]] const MappingRangeEntry& GetRange(float value) const;
    [[nodiscard]] float GetRangedValue(float value) const { return GetRange(value).GetRangedValue(value); }

    static void Describe(Engine::Scene::TypeDesc<MappingRange>& d) {
        d.Field("_entries", &MappingRange::_entries);
    }

private:
    std::vector<MappingRangeEntry> _entries;
};

} // namespace Modules::Utils
