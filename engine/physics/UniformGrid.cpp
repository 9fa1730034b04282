#include "engine/physics/UniformGrid.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/core/Compat.h"

namespace Engine::Physics {

namespace {

// Finite floats in order as integers (both zeros are 0), and back.
std::int64_t Ordinal(float x) {
    const std::int32_t bits = Core::BitCast<std::int32_t>(x);
    return bits >= 0 ? bits : -static_cast<std::int64_t>(bits & 0x7FFFFFFF);
}
float FromOrdinal(std::int64_t n) {
    return n >= 0 ? Core::BitCast<float>(static_cast<std::int32_t>(n))
                  : -Core::BitCast<float>(static_cast<std::int32_t>(-n));
}

// For a predicate monotone in x (false below some point, true from it on): the lowest float where
// it holds, searched for from an estimate (usually a few ulps off: then it takes a few tests).
// `known` is a point where it holds. Where no point below holds false (the coordinate limits),
// the lowest point tried is returned: one where the predicate holds, which is all a caller needs.
template <class Pred> float LowestWhere(Pred&& holds, float estimate, float known) {
    const std::int64_t limit = Ordinal(std::numeric_limits<float>::max());
    const float start = std::min(estimate, known);
    if (!std::isfinite(start)) {
        return known;
    }
    // Bracket the point between t (holds) and f (does not), stepping out twice as far each time.
    std::int64_t t = Ordinal(known);
    std::int64_t f = Ordinal(start);
    if (holds(start)) {
        t = f;
        for (std::int64_t step = 1;; step *= 2) {
            f = std::max(t - step, -limit);
            if (!holds(FromOrdinal(f))) {
                break;
            }
            t = f;
            if (f == -limit) {
                return FromOrdinal(t);
            }
        }
    } else {
        for (std::int64_t step = 1; f + step < t; step *= 2) {
            if (holds(FromOrdinal(f + step))) {
                t = f + step;
                break;
            }
            f += step;
        }
    }
    while (t - f > 1) {
        const std::int64_t middle = f + (t - f) / 2;
        (holds(FromOrdinal(middle)) ? t : f) = middle;
    }
    return FromOrdinal(t);
}

// The mirror image: the highest float where a predicate true below some point holds.
template <class Pred> float HighestWhere(Pred&& holds, float estimate, float known) {
    return -LowestWhere([&](float x) { return holds(-x); }, -estimate, -known);
}

} // namespace

std::pair<float, float> UniformGrid::CentresKeepingCells(float centre, float radius) const {
    // The same expressions as RangeOf of a sphere's bounds (Geometry::BoundsOf).
    auto lowFace = [&](float c) { return CoordinateOf(c - radius); };
    auto highFace = [&](float c) { return CoordinateOf(c + radius); };
    const int lo = lowFace(centre);
    const int hi = highFace(centre);
    // The low face must stay in cell lo and the high face in cell hi; the closed forms are where
    // the faces meet those cells' boundaries. Of each pair of limits the tighter one is searched
    // first; the other needs a search only when the first does not satisfy it.
    auto lowEnough = [&](float c) { return lowFace(c) >= lo; };
    auto highEnough = [&](float c) { return highFace(c) >= hi; };
    const float fromLow = CellStart(lo) + radius;
    const float fromHigh = CellStart(hi) - radius;
    float lowest;
    if (fromLow >= fromHigh) {
        lowest = LowestWhere(lowEnough, fromLow, centre);
        if (!highEnough(lowest)) {
            lowest = LowestWhere(highEnough, fromHigh, centre);
        }
    } else {
        lowest = LowestWhere(highEnough, fromHigh, centre);
        if (!lowEnough(lowest)) {
            lowest = LowestWhere(lowEnough, fromLow, centre);
        }
    }
    auto lowSmallEnough = [&](float c) { return lowFace(c) <= lo; };
    auto highSmallEnough = [&](float c) { return highFace(c) <= hi; };
    const float toLow = CellStart(lo + 1) + radius;
    const float toHigh = CellStart(hi + 1) - radius;
    float highest;
    if (toLow <= toHigh) {
        highest = HighestWhere(lowSmallEnough, toLow, centre);
        if (!highSmallEnough(highest)) {
            highest = HighestWhere(highSmallEnough, toHigh, centre);
        }
    } else {
        highest = HighestWhere(highSmallEnough, toHigh, centre);
        if (!lowSmallEnough(highest)) {
            highest = HighestWhere(lowSmallEnough, toLow, centre);
        }
    }
    return {lowest, highest};
}

void UniformGrid::Reset(float cellSize) {
    assert(cellSize > 0.0f && "UniformGrid: the cell size must be positive");
    _cellSize = cellSize;
    _inverseCellSize = 1.0f / cellSize;
    _cells.clear();
    _table.assign(_table.size(), Entry{});
}

UniformGrid::Entry& UniformGrid::FindOrAdd(int x, int y, int z) {
    if ((_cells.size() + 1) * 2 > _table.size()) {
        Grow();
    }
    const std::uint64_t key = KeyOf(x, y, z);
    const std::size_t mask = _table.size() - 1;
    for (std::size_t i = (Hash(key) >> 16) & mask;; i = (i + 1) & mask) {
        Entry& entry = _table[i];
        if (entry.Key == key) {
            return entry;
        }
        if (entry.Key == 0) {
            entry.Key = key;
            entry.Cell = static_cast<std::uint32_t>(_cells.size());
            entry.Count = 0;
            _cells.emplace_back();
            return entry;
        }
    }
}

void UniformGrid::Grow() {
    std::vector<Entry> old(_table.size() * 2);
    old.swap(_table);
    const std::size_t mask = _table.size() - 1;
    for (const Entry& entry : old) {
        if (entry.Key == 0) {
            continue;
        }
        std::size_t i = (Hash(entry.Key) >> 16) & mask;
        while (_table[i].Key != 0) {
            i = (i + 1) & mask;
        }
        _table[i] = entry;
    }
}

void UniformGrid::AddTo(std::uint32_t item, int x, int y, int z) {
    Entry& entry = FindOrAdd(x, y, z);
    Cell& cell = _cells[entry.Cell];
    if (entry.Count < InlineItems) {
        cell.Inline[entry.Count] = item;
    } else {
        if (entry.Count == InlineItems) {
            cell.Spill.assign(cell.Inline, cell.Inline + InlineItems);
        }
        cell.Spill.push_back(item);
    }
    ++entry.Count;
}

void UniformGrid::RemoveFrom(std::uint32_t item, int x, int y, int z) {
    auto* entry = const_cast<Entry*>(Find(x, y, z));
    assert(entry != nullptr && "UniformGrid::Remove: the item was not in this cell");
    if (entry == nullptr) {
        return;
    }
    Cell& cell = _cells[entry->Cell];
    std::uint32_t* items = cell.Data(entry->Count);
    std::uint32_t* end = items + entry->Count;
    std::uint32_t* it = std::find(items, end, item);
    if (it == end) {
        return;
    }
    *it = end[-1];
    --entry->Count;
    if (entry->Count >= InlineItems) {
        cell.Spill.pop_back();
        if (entry->Count == InlineItems) {
            std::copy(cell.Spill.begin(), cell.Spill.end(), cell.Inline);
            cell.Spill.clear();
        }
    }
}

namespace {
bool Within(const CellRange& range, int x, int y, int z) {
    return x >= range.Lo[0] && x <= range.Hi[0] && y >= range.Lo[1] && y <= range.Hi[1] && z >= range.Lo[2] &&
           z <= range.Hi[2];
}
} // namespace

void UniformGrid::Insert(std::uint32_t item, const CellRange& range) {
    for (int x = range.Lo[0]; x <= range.Hi[0]; ++x) {
        for (int y = range.Lo[1]; y <= range.Hi[1]; ++y) {
            for (int z = range.Lo[2]; z <= range.Hi[2]; ++z) {
                AddTo(item, x, y, z);
            }
        }
    }
}

void UniformGrid::Remove(std::uint32_t item, const CellRange& range) {
    for (int x = range.Lo[0]; x <= range.Hi[0]; ++x) {
        for (int y = range.Lo[1]; y <= range.Hi[1]; ++y) {
            for (int z = range.Lo[2]; z <= range.Hi[2]; ++z) {
                RemoveFrom(item, x, y, z);
            }
        }
    }
}

void UniformGrid::Move(std::uint32_t item, const CellRange& from, const CellRange& to) {
    for (int x = from.Lo[0]; x <= from.Hi[0]; ++x) {
        for (int y = from.Lo[1]; y <= from.Hi[1]; ++y) {
            for (int z = from.Lo[2]; z <= from.Hi[2]; ++z) {
                if (!Within(to, x, y, z)) {
                    RemoveFrom(item, x, y, z);
                }
            }
        }
    }
    for (int x = to.Lo[0]; x <= to.Hi[0]; ++x) {
        for (int y = to.Lo[1]; y <= to.Hi[1]; ++y) {
            for (int z = to.Lo[2]; z <= to.Hi[2]; ++z) {
                if (!Within(from, x, y, z)) {
                    AddTo(item, x, y, z);
                }
            }
        }
    }
}

} // namespace Engine::Physics
