/*
 * Keeps the table of ranges in ascending Min and picks the entry that an input falls under. Adding
 * and deleting sort again, because GetRange relies on the order.
 */
#include "src/utils/MappingRange.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace Modules::Utils {

void MappingRange::AddEntry(MappingRangeEntry entry) {
    _entries.push_back(std::move(entry));
    Sort();
}

void MappingRange::DeleteEntry(std::size_t index) {
    if (index >= _entries.size()) {
        Engine::Core::Log::Error("<color=darkblue>Utils:</color> MappingRange cannot delete entry " +
                                 std::to_string(index) + " of " + std::to_string(_entries.size()));
        return;
    }
    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(index));
    // Erasing keeps the order, but this also sorts in any change of Min made through GetEntries().
    Sort();
}

void MappingRange::Sort() {
    // A plain `<` on a NaN Min is no strict weak order; placing NaN last keeps the sort well defined.
    std::stable_sort(_entries.begin(), _entries.end(), [](const MappingRangeEntry& a, const MappingRangeEntry& b) {
        if (std::isnan(a.Min) || std::isnan(b.Min)) {
            return !std::isnan(a.Min) && std::isnan(b.Min);
        }
        return a.Min < b.Min;
    });
}

const MappingRangeEntry& MappingRange::GetRange(float value) const {
    // Static, so the returned reference stays valid; its MinValue and MaxValue are both 0.
    static const MappingRangeEntry none{};
    if (_entries.empty()) {
        Engine::Core::Log::Error("<color=darkblue>Utils:</color> MappingRange has no entries; value 0 used");
        return none;
    }
    const MappingRangeEntry* candidate = &_entries.front();
    for (const MappingRangeEntry& entry : _entries) {
        // With Min at 0, 10 and 20, an input of 10 picks the first entry, 10.5 the second and -5
        // the first. A NaN input compares false throughout and also gets the first.
        if (entry.Min < value) {
            candidate = &entry;
        }
    }
    return *candidate;
}

} // namespace Modules::Utils
