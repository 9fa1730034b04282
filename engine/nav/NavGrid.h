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
// Paths: shortest 8-connected paths over cell centres (a diagonal step only when both cells beside
// it are walkable, so paths never squeeze between two blocked corners), found by A* with jump
// points (straight and diagonal runs are scanned instead of queued cell by cell), then string
// pulling: corners are dropped while the straight segment between the remaining ones crosses
// walkable cells only. A segment that passes exactly through a grid corner needs all the cells
// meeting there. Whether the destination can be reached at all is known from the connected parts
// of the area, labelled once per change of the grid, so an unreachable destination costs no search
// of the whole part.
//
// Cost: FindPath allocates nothing once its scratch has grown to the grid's size. Nearest searches
// rings of cells around the point, so a point far from any walkable cell costs up to a pass over
// the grid.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "engine/core/Vector3.h"

namespace Engine::Nav {

// A rectangle of cells in world cell indices (cell (i, k) covers x in [i * size, (i + 1) * size)
// and z in [k * size, (k + 1) * size)), both bounds included. Empty when X1 < X0 or Z1 < Z0.
struct NavCellRect {
    int X0 = 0;
    int Z0 = 0;
    int X1 = -1;
    int Z1 = -1;

    bool Empty() const { return X1 < X0 || Z1 < Z0; }
    std::int64_t Area() const {
        return Empty() ? 0 : (std::int64_t{X1} - X0 + 1) * (std::int64_t{Z1} - Z0 + 1);
    }
    bool Overlaps(const NavCellRect& other) const {
        return !Empty() && !other.Empty() && X0 <= other.X1 && other.X0 <= X1 && Z0 <= other.Z1 &&
               other.Z0 <= Z1;
    }
    NavCellRect Intersection(const NavCellRect& other) const {
        return {std::max(X0, other.X0), std::max(Z0, other.Z0), std::min(X1, other.X1),
                std::min(Z1, other.Z1)};
    }
    // Grows to the bounding rectangle of both (an empty one adds nothing).
    void Include(const NavCellRect& other) {
        if (other.Empty()) return;
        if (Empty()) {
            *this = other;
            return;
        }
        X0 = std::min(X0, other.X0);
        Z0 = std::min(Z0, other.Z0);
        X1 = std::max(X1, other.X1);
        Z1 = std::max(Z1, other.Z1);
    }
    bool operator==(const NavCellRect& other) const {
        return (Empty() && other.Empty()) ||
               (X0 == other.X0 && Z0 == other.Z0 && X1 == other.X1 && Z1 == other.Z1);
    }
};

// What a rewrite of part of a grid changed (see NavGrid::BeginRewrite).
struct NavGridChange {
    // Bounding rectangle of the cells whose walkability or height differs from before.
    NavCellRect Changed;
    // Bounding rectangle of the cells that were blocked before and are walkable now.
    NavCellRect Opened;
    // Bounding rectangle of the cells that were walkable before and are blocked now.
    NavCellRect Closed;
    // A rectangle holding Opened (grown by up to 3 cells) whose surrounding ring of cells was, as
    // it was before, one unbroken run of walkable cells (or all walkable, or all blocked); empty
    // when there is none, as when the opening joins parts that were apart. Any way through it
    // enters and leaves through that run, so it is shorter than the best way before by at most
    // OpenedDetour cells, the longest walk along the run it can replace.
    NavCellRect OpenedWithin;
    int OpenedDetour = 0;
};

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
    // The same, for the cells of `clip` only.
    std::size_t FillFootprint(Vector3 center, Vector3 axisX, Vector3 axisZ, float halfX, float halfZ,
                              float height, const NavCellRect& clip);

    // The cells whose centres FillFootprint tests for that footprint on a grid of `cellSize`
    // cells: every cell it can mark lies inside (world cell indices, not clipped to any grid).
    // Empty for a footprint FillFootprint would refuse.
    static NavCellRect FootprintCells(float cellSize, Vector3 center, Vector3 axisX, Vector3 axisZ,
                                      float halfX, float halfZ);
    // The cells Reset(cellSize, min, max) would cover (empty for a box Reset refuses as not finite
    // or inverted; a box over MaxCells cells is not checked here).
    static NavCellRect BoxCells(float cellSize, Vector3 min, Vector3 max);
    // The cells this grid covers (empty for an empty grid).
    NavCellRect Cells() const;

    // Rewriting part of the grid in place, so that it ends as a fresh Reset and the same fills
    // would leave it: BeginRewrite(rects) with the regions to redo (their cells are kept aside,
    // then blocked; rects may overlap and are clipped to the grid), then FillFootprint(..., clip)
    // for every footprint that covers a region, clipped to it, and EndRewrite() to compare with
    // what was kept. The connected parts are worked out again only when a cell's walkability
    // changed. Cost: a pass over the regions' cells (the scratch keeps its size between rewrites).
    void BeginRewrite(std::span<const NavCellRect> rects);
    NavGridChange EndRewrite();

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

    // Jump points expanded by the last FindPath, and the length in world units of its path before
    // string pulling (the shortest 8-connected walk between the two cells), for diagnostics.
    std::size_t LastSearchExpanded() const { return _lastExpanded; }
    float LastSearchCost() const { return _lastCost; }

private:
    struct Node {
        float G = 0.0f;
        std::int32_t Parent = -1;
        std::uint32_t Seen = 0;   // G and Parent valid in the search of this stamp
        std::uint32_t Closed = 0; // expanded in the search of this stamp
    };
    struct OpenEntry {
        std::uint64_t Key = 0; // F, then larger G first, in one integer
        std::int32_t Cell = 0;
    };
    // Largest grid accepted (cells); a bigger area is refused with an error.
    static constexpr std::int64_t MaxCells = std::int64_t{1} << 22;
    // Largest first cell column / row accepted (world cells), so every index fits an int.
    static constexpr double OriginLimit = static_cast<double>(std::numeric_limits<int>::max() / 2);
    // A cell centre this far (in cells) outside a footprint still counts as inside it.
    static constexpr float FootprintTolerance = 1e-3f;

    static float UsableCellSize(float cellSize);
    // A world cell index from a floored coordinate, kept in int range.
    static int ClampedCell(double index);

    // How far along a -> b (0..1) the segment stays on walkable cells; 1 when it does all the way.
    // `hitAxis` says which grid line it was stopped at: 0 an x line, 1 a z line, 2 a corner. The
    // start cell must be walkable; ix, iz end as the last walkable cell.
    double Trace(Vector3 a, Vector3 b, int& ix, int& iz, int& hitAxis) const;
    // One axis of a slide: moves `value` (axis 0: x, 1: z) from cell (ix, iz) by `delta`, stopped
    // before the first blocked cell; updates the cell.
    float SlideAxis(int axis, float value, float delta, int& ix, int& iz) const;
    bool CellOf(float x, float z, int& ix, int& iz) const;
    // Nearest walkable point in the connected part `label` (0: any part).
    bool NearestIn(Vector3 point, std::uint32_t label, Vector3& nearest) const;
    void EnsureLabels();
    // Cells are stored with a border of blocked cells around the grid, so searches can step to
    // any neighbour of a walkable cell without bounds checks. A cell index is (iz + 1) * stride +
    // ix + 1.
    bool Free(std::int32_t cell) const { return _walkable[static_cast<std::size_t>(cell)] != 0; }
    bool Walkable(int ix, int iz) const {
        return ix >= 0 && iz >= 0 && ix < _width && iz < _depth && Free(Index(ix, iz));
    }
    std::int32_t Index(int ix, int iz) const { return (iz + 1) * _stride + ix + 1; }
    int ColumnOf(std::int32_t cell) const { return cell % _stride - 1; }
    int RowOf(std::int32_t cell) const { return cell / _stride - 1; }
    // A move by (dx, dz) from a walkable cell: to a walkable cell, and for a diagonal with both
    // cells beside it walkable.
    bool CanStep(std::int32_t cell, int dx, int dz) const {
        return Free(cell + dx + dz * _stride) &&
               (dx == 0 || dz == 0 || (Free(cell + dx) && Free(cell + dz * _stride)));
    }
    // From the walkable cell, entered moving by (dx, dz): the next jump point along that direction,
    // or -1.
    std::int32_t Jump(std::int32_t cell, int dx, int dz, std::int32_t goal) const;
    void Push(std::int32_t cell, float g, float h);
    Vector3 CellCenter(std::int32_t cell) const;
    float Inset() const;
    // Searches from the start cell to the goal (in one connected part); fills _rawCells with every
    // cell of the path, goal first. False if the goal was not reached.
    bool Search(std::int32_t start, std::int32_t goal);
    void Smooth(Vector3 start, Vector3 end, std::vector<Vector3>& corners) const;

    float _cellSize = 0.25f;
    int _originX = 0;
    int _originZ = 0;
    int _width = 0;
    int _depth = 0;
    int _stride = 0; // _width + 2
    std::size_t _walkableCount = 0;
    std::vector<std::uint8_t> _walkable;
    std::vector<float> _height;

    // Regions being rewritten and their cells as they were (walkability, height), rect by rect.
    std::vector<NavCellRect> _rewriteRects;
    std::vector<std::uint8_t> _rewriteWalkable;
    std::vector<float> _rewriteHeight;
    bool _rewriting = false;
    static constexpr int MaxEnclosureGrowth = 3;
    // Whether a cell (world indices) was walkable before the rewrite.
    bool WasWalkable(int x, int z) const;
    // The longest walk along the ring of cells round `rect` between two of its cells that were
    // walkable before the rewrite, when those form one unbroken run; -1 when they do not.
    int RingDetour(const NavCellRect& rect) const;

    // Connected parts (4-neighbourhood, which is what the diagonal rule leaves): 0 for blocked
    // cells, else a part number from 1.
    std::vector<std::uint32_t> _label;
    bool _labelsValid = false;

    // Search scratch, sized to the grid; a stamp per search avoids clearing it.
    std::vector<Node> _nodes;
    std::vector<OpenEntry> _open;
    std::vector<std::int32_t> _rawCells;
    std::vector<Vector3> _rawPoints;
    std::uint32_t _searchStamp = 0;
    std::size_t _lastExpanded = 0;
    float _lastCost = 0.0f;
};

} // namespace Engine::Nav
