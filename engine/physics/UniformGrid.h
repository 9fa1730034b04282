#pragma once
// The broadphase behind PhysicsWorld: a sparse uniform grid of cubic cells, each listing the items
// (collider slots) whose bounds touch it. Cell n spans [(n - 1/2) size, (n + 1/2) size) on each
// axis, so the origin is a cell's centre: content lying on a plane through the origin (a water
// level at y = 0) fills one layer of cells rather than straddling two. Cells live in an open-addressing hash
// table keyed by their integer coordinates; a cell that empties is kept for reuse, so items moving back and
// forth allocate nothing (nor does a cell's list once grown). Coordinates are clamped to -32768..32767 cells (kept in 16 bits, so a
// range is 12 bytes): far-away bounds share edge cells, which stays correct (callers test the
// bounds themselves), only slower.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/physics/Geometry.h"

namespace Engine::Physics {

struct CellRange {
    std::int16_t Lo[3] = {0, 0, 0};
    std::int16_t Hi[3] = {-1, -1, -1}; // inclusive; empty when Hi < Lo

    bool Empty() const { return Hi[0] < Lo[0]; }
    std::int64_t Count() const {
        std::int64_t n = 1;
        for (int i = 0; i < 3; ++i) {
            n *= Hi[i] >= Lo[i] ? static_cast<std::int64_t>(Hi[i] - Lo[i]) + 1 : 0;
        }
        return n;
    }
    bool operator==(const CellRange&) const = default;
};

// A CellRange as floats, for the quick "still in the same cells?" test of every step: the test
// multiplies and compares, where recomputing the range would convert six floats to integers.
struct CellBox {
    float Lo[3] = {0.0f, 0.0f, 0.0f};
    float Hi[3] = {-1.0f, -1.0f, -1.0f};
};

class UniformGrid {
public:
    static constexpr int MinCoordinate = -32768;
    static constexpr int MaxCoordinate = 32767;

    // Drops every cell and item; the next inserts use `cellSize` (world units, > 0).
    void Reset(float cellSize);
    float CellSize() const { return _cellSize; }
    // World coordinate where cell n begins on an axis (it ends where n + 1 begins).
    float CellStart(int n) const { return (static_cast<float>(n) - 0.5f) * _cellSize; }

    int CoordinateOf(float value) const {
        constexpr float lo = static_cast<float>(MinCoordinate);
        constexpr float hi = static_cast<float>(MaxCoordinate);
        float scaled = value * _inverseCellSize + 0.5f;
        scaled = scaled > lo ? scaled : lo; // NaN goes to the lower limit
        scaled = scaled < hi ? scaled : hi;
        const int truncated = static_cast<int>(scaled); // floor without a library call
        return truncated - (scaled < static_cast<float>(truncated) ? 1 : 0);
    }
    CellRange RangeOf(const Geometry::Aabb& bounds) const {
        CellRange range;
        range.Lo[0] = static_cast<std::int16_t>(CoordinateOf(bounds.Min.x));
        range.Lo[1] = static_cast<std::int16_t>(CoordinateOf(bounds.Min.y));
        range.Lo[2] = static_cast<std::int16_t>(CoordinateOf(bounds.Min.z));
        range.Hi[0] = static_cast<std::int16_t>(CoordinateOf(bounds.Max.x));
        range.Hi[1] = static_cast<std::int16_t>(CoordinateOf(bounds.Max.y));
        range.Hi[2] = static_cast<std::int16_t>(CoordinateOf(bounds.Max.z));
        return range;
    }

    static CellBox BoxOf(const CellRange& range) {
        CellBox box;
        for (int i = 0; i < 3; ++i) {
            box.Lo[i] = static_cast<float>(range.Lo[i]);
            box.Hi[i] = static_cast<float>(range.Hi[i]);
        }
        return box;
    }
    // True when RangeOf(bounds) would give the range `box` came from. Exact: floor(v) == n exactly
    // when n <= v < n + 1. False for NaN, and for coordinates at the limits (take RangeOf then).
    bool SameCells(const CellBox& box, const Geometry::Aabb& bounds) const {
        // The same expressions as CoordinateOf, so the test agrees with it to the last bit.
        const float lo[3] = {bounds.Min.x * _inverseCellSize + 0.5f, bounds.Min.y * _inverseCellSize + 0.5f,
                             bounds.Min.z * _inverseCellSize + 0.5f};
        const float hi[3] = {bounds.Max.x * _inverseCellSize + 0.5f, bounds.Max.y * _inverseCellSize + 0.5f,
                             bounds.Max.z * _inverseCellSize + 0.5f};
        bool same = true;
        for (int i = 0; i < 3; ++i) {
            same &= (lo[i] >= box.Lo[i]) & (lo[i] < box.Lo[i] + 1.0f) & (hi[i] >= box.Hi[i]) &
                    (hi[i] < box.Hi[i] + 1.0f);
        }
        return same;
    }

    // On one axis, for the interval [centre - radius, centre + radius]: the lowest and highest
    // centres for which RangeOf would give the interval the same cells as at `centre`, exactly
    // (the same float expressions). Every centre between them keeps those cells, since a face's
    // cell only grows with the centre. At the coordinate limits the interval may come out
    // narrower than it could be, never wider. `centre` and `radius` must be finite.
    std::pair<float, float> CentresKeepingCells(float centre, float radius) const;

    void Insert(std::uint32_t item, const CellRange& range);
    // The item must have been inserted with exactly this range.
    void Remove(std::uint32_t item, const CellRange& range);
    // Remove(item, from) then Insert(item, to), touching only the cells in one of the two.
    void Move(std::uint32_t item, const CellRange& from, const CellRange& to);

    // The items of one cell (empty when the cell was never used). Valid until the next Insert or
    // Remove.
    std::span<const std::uint32_t> Items(int x, int y, int z) const {
        const Entry* entry = Find(x, y, z);
        if (entry == nullptr || entry->Count == 0) {
            return {};
        }
        return {_cells[entry->Cell].Data(entry->Count), entry->Count};
    }

    // Starts fetching the table entry Items(x, y, z) reads first.
    void Prefetch(int x, int y, int z) const {
        __builtin_prefetch(&_table[(Hash(KeyOf(x, y, z)) >> 16) & (_table.size() - 1)]);
    }

    // visit(x, y, z, items) for every cell holding items, in no particular order.
    template <class Visit> void ForEachCell(Visit&& visit) const {
        for (const Entry& entry : _table) {
            if (entry.Key != 0 && entry.Count != 0) {
                visit(static_cast<std::int16_t>(entry.Key & 0xFFFF),
                      static_cast<std::int16_t>((entry.Key >> 16) & 0xFFFF),
                      static_cast<std::int16_t>((entry.Key >> 32) & 0xFFFF),
                      std::span<const std::uint32_t>(_cells[entry.Cell].Data(entry.Count), entry.Count));
            }
        }
    }

    std::size_t CellCount() const { return _cells.size(); }

private:
    // A few items live in the cell itself; a crowded cell keeps all of them in Spill, whose
    // capacity stays once grown.
    static constexpr std::uint32_t InlineItems = 4;
    struct Cell {
        std::uint32_t Inline[InlineItems] = {0, 0, 0, 0};
        std::vector<std::uint32_t> Spill;
        const std::uint32_t* Data(std::uint32_t count) const {
            return count <= InlineItems ? Inline : Spill.data();
        }
        std::uint32_t* Data(std::uint32_t count) { return count <= InlineItems ? Inline : Spill.data(); }
    };
    // The table holds the coordinates and the item count, so that a lookup touches one entry, and
    // the cell only when it has items. Key 0 marks a free entry (a used key has bit 48 set).
    struct Entry {
        std::uint64_t Key = 0;
        std::uint32_t Cell = 0; // index into _cells
        std::uint32_t Count = 0;
    };

    static std::uint64_t KeyOf(int x, int y, int z) {
        return static_cast<std::uint64_t>(static_cast<std::uint16_t>(x)) |
               static_cast<std::uint64_t>(static_cast<std::uint16_t>(y)) << 16 |
               static_cast<std::uint64_t>(static_cast<std::uint16_t>(z)) << 32 | std::uint64_t{1} << 48;
    }
    static std::uint64_t Hash(std::uint64_t key) {
        const std::uint64_t h = key * 0x9E3779B185EBCA87ull;
        return h ^ (h >> 29);
    }
    const Entry* Find(int x, int y, int z) const {
        const std::uint64_t key = KeyOf(x, y, z);
        const std::size_t mask = _table.size() - 1;
        for (std::size_t i = (Hash(key) >> 16) & mask;; i = (i + 1) & mask) {
            const Entry& entry = _table[i];
            if (entry.Key == key) {
                return &entry;
            }
            if (entry.Key == 0) {
                return nullptr;
            }
        }
    }
    Entry& FindOrAdd(int x, int y, int z);
    void AddTo(std::uint32_t item, int x, int y, int z);
    void RemoveFrom(std::uint32_t item, int x, int y, int z);
    void Grow();

    float _cellSize = 1.0f;
    float _inverseCellSize = 1.0f;
    std::vector<Cell> _cells;
    std::vector<Entry> _table = std::vector<Entry>(1024); // a power of two, at most half full
};

} // namespace Engine::Physics
