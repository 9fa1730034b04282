#pragma once
// NavGrid: the walkable area as a grid of square cells on the XZ plane, and the searches on it.
// NavMesh builds one from the level's NavWalkable objects; it has no scene dependency, so tools
// and tests can fill one by hand.
//
//   NavGrid grid;
//   grid.Reset(0.25f, {-10, 0, -10}, {10, 0, 10});     // cell size, XZ bounds (all blocked)
//   grid.FillFootprint({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0.5f, 0.5f, 0.0f);   // a 1 x 1 tile at y 0
//   std::vector<Vector3> corners;
//   NavPathStatus status = grid.FindPath(from, to, corners);
//
// Cells are aligned to world multiples of the cell size: cell (i, k) covers x in
// [i * size, (i + 1) * size) and z in [k * size, (k + 1) * size). A point belongs to the cell its
// coordinates fall in. Only x and z of points are read; results carry the surface height of their
// cell in y unless said otherwise.
//
// Paths: 8-connected A* over cell centres (a diagonal step only when both cells beside it are
// walkable, so paths never squeeze between two blocked corners), then string pulling: corners are
// dropped while the straight segment between the remaining ones crosses walkable cells only. A
// segment that passes exactly through a grid corner needs all the cells meeting there.
//
// Cost: FindPath allocates nothing once its scratch has grown to the grid's size; it visits at
// most every walkable cell once. Nearest searches rings of cells around the point, so a point far
// from any walkable cell costs up to a pass over the grid.

#include <cstdint>
#include <vector>

#include "engine/core/Vector3.h"

namespace Engine::Nav {

enum class NavPathStatus : std::uint8_t {
    // No path: no walkable cell, or a point that is not finite.
    Invalid,
    // The destination cannot be reached from the start: the path ends at the reachable point
    // nearest to it.
    Partial,
    Complete,
};

class NavGrid {
public:
    using Vector3 = Core::Vector3;

    // Smallest cell edge accepted; smaller sizes are raised to it (float precision at level scale).
    static constexpr float MinCellSize = 0.01f;

    // Empty grid: no cells, every query fails.
    NavGrid() = default;

    // Covers the XZ box [min, max] with blocked cells (y ignored). A non-finite or inverted box
    // gives an empty grid.
    void Reset(float cellSize, Vector3 min, Vector3 max);
    void Clear();

    // Marks walkable every cell whose centre lies inside the rectangle centred on `center` with
    // unit axes `axisX`, `axisZ` (on the XZ plane, perpendicular) and half extents along them.
    // Cells already walkable keep the higher of the two heights. Returns the cells it marked.
    std::size_t FillFootprint(Vector3 center, Vector3 axisX, Vector3 axisZ, float halfX, float halfZ,
                              float height);

    bool Empty() const { return _width == 0 || _depth == 0; }
    float CellSize() const { return _cellSize; }
    int Width() const { return _width; }
    int Depth() const { return _depth; }
    // Index of the first cell column / row in world cells (x / cellSize, floored).
    int OriginX() const { return _originX; }
    int OriginZ() const { return _originZ; }
    std::size_t WalkableCount() const { return _walkableCount; }

    bool IsWalkable(Vector3 point) const;
    // Height of the walkable cell under the point; false when the point is not on the area.
    bool HeightAt(Vector3 point, float& height) const;

    // The walkable point nearest to `point` on the XZ plane (the point itself when on the area),
    // kept a hair inside its cell. y of the result is `point.y`. False when the grid has no
    // walkable cell or the point is not finite.
    bool Nearest(Vector3 point, Vector3& nearest) const;

    // Whether the straight segment from a to b (XZ) crosses walkable cells only. False when
    // either end is off the area.
    bool LineOfSight(Vector3 a, Vector3 b) const;

    // Corners from `from` to `to`, both first moved to their nearest walkable points; the first
    // corner is the start, the last the end. y of every corner is its cell's height. Corners are
    // cleared first and left empty for Invalid.
    NavPathStatus FindPath(Vector3 from, Vector3 to, std::vector<Vector3>& corners);

    // Where a point on the area ends up when it moves by `delta` (XZ) without leaving the area: it
    // goes straight until a hair before the first blocked cell, then slides along that cell's edge
    // with what is left of the move (along x, then z, when it met a blocked corner). y of the result
    // is `from.y`. A start off the area does not move.
    Vector3 Move(Vector3 from, Vector3 delta) const;

    // Cells visited by the last FindPath (for diagnostics and benchmarks).
    std::size_t LastSearchVisited() const { return _lastVisited; }

private:
    struct OpenEntry {
        float F = 0.0f;
        float G = 0.0f;
        std::int32_t Cell = 0;
    };
    // Largest grid accepted (cells); a bigger area is refused with an error.
    static constexpr std::int64_t MaxCells = std::int64_t{1} << 22;

    // How far along a -> b (0..1) the segment stays on walkable cells; 1 when it does all the way.
    // `hitAxis` says which grid line it was stopped at: 0 an x line, 1 a z line, 2 a corner. The
    // start cell must be walkable; ix, iz end as the last walkable cell.
    double Trace(Vector3 a, Vector3 b, int& ix, int& iz, int& hitAxis) const;
    // One axis of a slide: moves `value` (axis 0: x, 1: z) from cell (ix, iz) by `delta`, stopped
    // before the first blocked cell; updates the cell.
    float SlideAxis(int axis, float value, float delta, int& ix, int& iz) const;
    bool CellOf(float x, float z, int& ix, int& iz) const;
    bool Walkable(int ix, int iz) const {
        return ix >= 0 && iz >= 0 && ix < _width && iz < _depth &&
               _walkable[static_cast<std::size_t>(iz) * static_cast<std::size_t>(_width) +
                         static_cast<std::size_t>(ix)] != 0;
    }
    std::int32_t Index(int ix, int iz) const { return iz * _width + ix; }
    Vector3 CellCenter(std::int32_t cell) const;
    float Inset() const;
    // Searches from the start cell; fills _rawCells end-first. Returns the cell it reached (the
    // goal, or the reachable cell nearest to it).
    std::int32_t Search(std::int32_t start, std::int32_t goal);
    void Smooth(Vector3 start, Vector3 end, std::vector<Vector3>& corners) const;

    float _cellSize = 0.25f;
    int _originX = 0;
    int _originZ = 0;
    int _width = 0;
    int _depth = 0;
    std::size_t _walkableCount = 0;
    std::vector<std::uint8_t> _walkable;
    std::vector<float> _height;

    // Search scratch, sized to the grid; a stamp per search avoids clearing it.
    std::vector<std::uint32_t> _stamp;  // cost and parent valid for this search
    std::vector<std::uint32_t> _closed; // expanded in this search
    std::vector<float> _cost;
    std::vector<std::int32_t> _parent;
    std::vector<OpenEntry> _open;
    std::vector<std::int32_t> _rawCells;
    std::vector<Vector3> _rawPoints;
    std::uint32_t _searchStamp = 0;
    std::size_t _lastVisited = 0;
};

} // namespace Engine::Nav
