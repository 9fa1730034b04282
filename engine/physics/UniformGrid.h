#pragma once
// The broadphase behind PhysicsWorld: a sparse uniform grid of cubic cells, each listing the items
// (collider slots) whose bounds touch it. Cells live in an open-addressing hash table keyed by
// their integer coordinates; a cell that empties is kept for reuse, so items moving back and
// forth allocate nothing. Coordinates are clamped to +-2^20 cells: far-away bounds share edge cells,
// which stays correct (callers test the bounds themselves) if slower.

#include <cstdint>
#include <vector>

#include "engine/physics/Geometry.h"

namespace Engine::Physics {

struct CellRange {
    int Lo[3] = {0, 0, 0};
    int Hi[3] = {-1, -1, -1}; // inclusive; empty when Hi < Lo

    std::int64_t Count() const {
        std::int64_t n = 1;
        for (int i = 0; i < 3; ++i) {
            n *= Hi[i] >= Lo[i] ? static_cast<std::int64_t>(Hi[i] - Lo[i]) + 1 : 0;
        }
        return n;
    }
    bool operator==(const CellRange&) const = default;
};

class UniformGrid {
public:
    static constexpr int CoordinateLimit = 1 << 20;

    // Drops every cell and item; the next inserts use `cellSize` (world units, > 0).
    void Reset(float cellSize);
    float CellSize() const { return _cellSize; }

    int CoordinateOf(float value) const;
    CellRange RangeOf(const Geometry::Aabb& bounds) const;

    void Insert(std::uint32_t item, const CellRange& range);
    // The item must have been inserted with exactly this range.
    void Remove(std::uint32_t item, const CellRange& range);

    // The items of one cell, or null when the cell was never used.
    const std::vector<std::uint32_t>* Items(int x, int y, int z) const;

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
