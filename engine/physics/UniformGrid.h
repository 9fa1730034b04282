#pragma once
// The broadphase behind PhysicsWorld: a sparse uniform grid of cubic cells, each listing the items
// (collider slots) whose bounds touch it. Cell n spans [(n - 1/2) size, (n + 1/2) size) on each
// axis, so the origin is a cell's centre: content lying on a plane through the origin (a water
// level at y = 0) fills one layer of cells rather than straddling two. Cells live in an open-addressing hash
// table keyed by their integer coordinates; a cell that empties is kept for reuse, so items moving back and
// forth allocate nothing. Coordinates are clamped to -32768..32767 cells (kept in 16 bits, so a
// range is 12 bytes): far-away bounds share edge cells, which stays correct (callers test the
// bounds themselves), only slower.

#include <cstddef>
#include <cstdint>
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

    void Insert(std::uint32_t item, const CellRange& range);
    // The item must have been inserted with exactly this range.
    void Remove(std::uint32_t item, const CellRange& range);

    // The items of one cell, or null when the cell was never used.
    const std::vector<std::uint32_t>* Items(int x, int y, int z) const;

    // visit(x, y, z, items) for every cell holding items, in no particular order.
    template <class Visit> void ForEachCell(Visit&& visit) const {
        for (const Cell& cell : _cells) {
            if (!cell.Items.empty()) {
                visit(cell.X, cell.Y, cell.Z, cell.Items);
            }
        }
    }

    std::size_t CellCount() const { return _cells.size(); }

private:
    struct Cell {
        int X = 0;
        int Y = 0;
        int Z = 0;
        std::vector<std::uint32_t> Items;
    };

    static std::uint64_t Hash(int x, int y, int z);
    std::uint32_t FindOrAdd(int x, int y, int z);
    void Grow();

    float _cellSize = 1.0f;
    float _inverseCellSize = 1.0f;
    std::vector<Cell> _cells;
    std::vector<std::uint32_t> _table; // cell index + 1; 0 = empty. Size is a power of two.
};

} // namespace Engine::Physics
