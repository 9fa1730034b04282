#include "engine/physics/UniformGrid.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace Engine::Physics {

void UniformGrid::Reset(float cellSize) {
    assert(cellSize > 0.0f && "UniformGrid: the cell size must be positive");
    _cellSize = cellSize;
    _inverseCellSize = 1.0f / cellSize;
    _cells.clear();
    _table.assign(_table.empty() ? 1024 : _table.size(), 0u);
}

std::uint64_t UniformGrid::Hash(int x, int y, int z) {
    const std::uint64_t h =
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) * 0x9E3779B185EBCA87ull ^
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) * 0xC2B2AE3D27D4EB4Full ^
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(z)) * 0x165667B19E3779F9ull;
    return h ^ (h >> 29);
}

const std::vector<std::uint32_t>* UniformGrid::Items(int x, int y, int z) const {
    if (_table.empty()) {
        return nullptr;
    }
    const std::size_t mask = _table.size() - 1;
    for (std::size_t i = Hash(x, y, z) & mask;; i = (i + 1) & mask) {
        const std::uint32_t slot = _table[i];
        if (slot == 0) {
            return nullptr;
        }
        const Cell& cell = _cells[slot - 1];
        if (cell.X == x && cell.Y == y && cell.Z == z) {
            return &cell.Items;
        }
    }
}

std::uint32_t UniformGrid::FindOrAdd(int x, int y, int z) {
    if (_table.empty() || (_cells.size() + 1) * 2 > _table.size()) {
        Grow();
    }
    const std::size_t mask = _table.size() - 1;
    for (std::size_t i = Hash(x, y, z) & mask;; i = (i + 1) & mask) {
        const std::uint32_t slot = _table[i];
        if (slot == 0) {
            _cells.push_back(Cell{x, y, z, {}});
            _table[i] = static_cast<std::uint32_t>(_cells.size());
            return static_cast<std::uint32_t>(_cells.size() - 1);
        }
        const Cell& cell = _cells[slot - 1];
        if (cell.X == x && cell.Y == y && cell.Z == z) {
            return slot - 1;
        }
    }
}

void UniformGrid::Grow() {
    const std::size_t size = std::max<std::size_t>(1024, _table.size() * 2);
    _table.assign(size, 0u);
    const std::size_t mask = size - 1;
    for (std::size_t c = 0; c < _cells.size(); ++c) {
        std::size_t i = Hash(_cells[c].X, _cells[c].Y, _cells[c].Z) & mask;
        while (_table[i] != 0) {
            i = (i + 1) & mask;
        }
        _table[i] = static_cast<std::uint32_t>(c + 1);
    }
}

void UniformGrid::Insert(std::uint32_t item, const CellRange& range) {
    for (int x = range.Lo[0]; x <= range.Hi[0]; ++x) {
        for (int y = range.Lo[1]; y <= range.Hi[1]; ++y) {
            for (int z = range.Lo[2]; z <= range.Hi[2]; ++z) {
                _cells[FindOrAdd(x, y, z)].Items.push_back(item);
            }
        }
    }
}

void UniformGrid::Remove(std::uint32_t item, const CellRange& range) {
    for (int x = range.Lo[0]; x <= range.Hi[0]; ++x) {
        for (int y = range.Lo[1]; y <= range.Hi[1]; ++y) {
            for (int z = range.Lo[2]; z <= range.Hi[2]; ++z) {
                auto* items = const_cast<std::vector<std::uint32_t>*>(Items(x, y, z));
                assert(items != nullptr && "UniformGrid::Remove: the item was not in this cell");
                if (items == nullptr) {
                    continue;
                }
                auto it = std::find(items->begin(), items->end(), item);
                if (it != items->end()) {
                    *it = items->back();
                    items->pop_back();
                }
            }
        }
    }
}

} // namespace Engine::Physics
