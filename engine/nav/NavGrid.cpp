/*
 * Keeps a grid of square cells over a stretch of the XZ plane, each blocked or walkable at one
 * height, and answers sight, nearest-point, path and movement queries on it. Reset sizes the grid,
 * FillFootprint marks cells, and BeginRewrite with EndRewrite brackets a partial refill and
 * reports what it changed. FindPath snaps both ends onto the area, uses region labels to spot an
 * unreachable goal, runs a jump point search over cells and pulls the result straight with
 * LineOfSight. LineOfSight and Move share one cell walk, Trace, so a path leg and a step obey the
 * same corner rule. Labels are rebuilt lazily after cells flip, and the search reuses member
 * buffers as scratch between calls.
 */
#include "engine/nav/NavGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/Log.h"

namespace Engine::Nav {

namespace {

using Core::Vector3;

constexpr float Sqrt2 = 1.41421356f;

float FlatDistanceSq(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// Octile distance in cells: the exact cost of an unobstructed 8-connected walk.
float Octile(int dx, int dz) {
    // The shorter axis is covered by diagonal steps and the remainder by straight ones. For dx =
    // 5, dz = 2 that is 3 straight plus 2 diagonal steps, 3 + 2.83 = 5.83 cells.
    const int ax = std::abs(dx);
    const int az = std::abs(dz);
    const int lo = std::min(ax, az);
    const int hi = std::max(ax, az);
    return static_cast<float>(hi - lo) + Sqrt2 * static_cast<float>(lo);
}

// Min-heap order on the packed key.
bool HeapAfter(const auto& a, const auto& b) {
    return a.Key > b.Key;
}

// Non-negative floats order as their bit patterns do.
std::uint32_t OrderBits(float value) {
    // The bits are copied rather than cast through a pointer, which would break the aliasing
    // rules. The ordering holds for non-negative input; other callers may use the result for
    // equality alone.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

int Sign(int value) {
    return (value > 0) - (value < 0);
}

} // namespace

// Leaves the cell size and the search nodes alone. Nodes are told apart by stamp, so stale ones do
// no harm to a later grid.
void NavGrid::Clear() {
    _labelsValid = false;
    _width = 0;
    _depth = 0;
    _stride = 0;
    _walkableCount = 0;
    _walkable.clear();
    _height.clear();
}

// Covers the box from min to max with whole cells, all blocked until FillFootprint marks them.
// With cells of 0.25 and x from -1 to 1, the first column is -4 and the width is 4 - (-4) + 1 = 9,
// because the cell that starts exactly at the maximum is counted in.
void NavGrid::Reset(float cellSize, Vector3 min, Vector3 max) {
    Clear();
    // Set before the bounds are checked, so an empty grid still carries the requested cell size.
    _cellSize = UsableCellSize(cellSize);
    if (!min.IsFinite() || !max.IsFinite() || min.x > max.x || min.z > max.z) return;
    const double size = _cellSize;
    const double x0 = std::floor(min.x / size);
    const double z0 = std::floor(min.z / size);
    const double width = std::floor(max.x / size) - x0 + 1.0;
    const double depth = std::floor(max.z / size) - z0 + 1.0;
    // Tested while the values are still doubles: converting a huge origin or width to int first
    // would be undefined.
    if (std::abs(x0) > OriginLimit || std::abs(z0) > OriginLimit ||
        width * depth > static_cast<double>(MaxCells)) {
        Core::Log::Error("NavGrid: the walkable area spans " + std::to_string(static_cast<long long>(width)) +
                         " x " + std::to_string(static_cast<long long>(depth)) + " cells of " +
                         std::to_string(_cellSize) + " units, more than " + std::to_string(MaxCells) +
                         " cells; the area is left empty (use larger cells or keep walkables together)");
        return;
    }
    _originX = static_cast<int>(x0);
    _originZ = static_cast<int>(z0);
    _width = static_cast<int>(width);
    _depth = static_cast<int>(depth);
    // One extra column on each side, and below one extra row at each end, form a border that stays
    // blocked. The flood fill and the jump search step to neighbours by plain index offsets and
    // rely on that border to stop them at the grid's edge.
    _stride = _width + 2;
    const auto cells = static_cast<std::size_t>(_stride) * static_cast<std::size_t>(_depth + 2);
    _walkable.assign(cells, 0);
    _height.assign(cells, 0.0f);
    // The node array grows but does not shrink, so repeated resets to similar sizes allocate
    // nothing. Fresh nodes carry stamp 0, and Search raises the stamp before using it, so none of
    // them looks visited.
    if (_nodes.size() < cells) {
        _nodes.assign(cells, Node{});
        _searchStamp = 0;
    }
}

// A size that is not a finite number falls back to 0.25, while zero, negative and tiny sizes are
// raised to the minimum. The result can therefore be divided by.
float NavGrid::UsableCellSize(float cellSize) {
    return std::isfinite(cellSize) ? std::max(cellSize, MinCellSize) : 0.25f;
}

// Bounds the value before the conversion to int, which is undefined for a double out of range.
int NavGrid::ClampedCell(double index) {
    // Beyond any cell of a grid Reset accepts (origin within OriginLimit, at most MaxCells cells),
    // so a clamped value never matches a real grid's bounds.
    constexpr double Far = OriginLimit + 2.0 * static_cast<double>(MaxCells);
    return static_cast<int>(std::clamp(index, -Far, Far));
}

// Uses the same floor rule as Reset, so for an equal cell size the rectangle can be compared
// directly with Cells(). Both ends are inclusive, and the indices are counted from the world
// origin, not from the grid's corner.
NavCellRect NavGrid::BoxCells(float cellSize, Vector3 min, Vector3 max) {
    if (!min.IsFinite() || !max.IsFinite() || min.x > max.x || min.z > max.z) return {};
    const double size = UsableCellSize(cellSize);
    return {ClampedCell(std::floor(min.x / size)), ClampedCell(std::floor(min.z / size)),
            ClampedCell(std::floor(max.x / size)), ClampedCell(std::floor(max.z / size))};
}

NavCellRect NavGrid::Cells() const {
    if (Empty()) return {};
    return {_originX, _originZ, _originX + _width - 1, _originZ + _depth - 1};
}

NavCellRect NavGrid::FootprintCells(float cellSize, Vector3 center, Vector3 axisX, Vector3 axisZ, float halfX,
                                    float halfZ) {
    // A zero extent passes: such a footprint can still catch cell centres within the tolerance.
    if (!center.IsFinite() || !axisX.IsFinite() || !axisZ.IsFinite() || !std::isfinite(halfX) ||
        !std::isfinite(halfZ) || halfX < 0.0f || halfZ < 0.0f) {
        return {};
    }
    const float usable = UsableCellSize(cellSize);
    // Half the width of the axis-aligned box round the turned rectangle. Turned by 45 degrees with
    // both halves 1, it is 0.707 + 0.707 = 1.414.
    const float extentX = std::abs(axisX.x) * halfX + std::abs(axisZ.x) * halfZ;
    const float extentZ = std::abs(axisX.z) * halfX + std::abs(axisZ.z) * halfZ;
    const float tolerance = usable * FootprintTolerance;
    const double size = usable;
    // Selects cells by their centres, which lie at (i + 0.5) times the size; hence the shift by
    // 0.5, with ceil for the low end and floor for the high end. Leaving the tolerance aside, size
    // 1, centre 0 and extent 1 give ceil(-1.5) = -1 to floor(0.5) = 0, the centres -0.5 and 0.5. A
    // narrow footprint that falls between two centres gives a low index above the high one, so no
    // cells.
    return {ClampedCell(std::ceil((center.x - extentX - tolerance) / size - 0.5)),
            ClampedCell(std::ceil((center.z - extentZ - tolerance) / size - 0.5)),
            ClampedCell(std::floor((center.x + extentX + tolerance) / size - 0.5)),
            ClampedCell(std::floor((center.z + extentZ + tolerance) / size - 0.5))};
}

std::size_t NavGrid::FillFootprint(Vector3 center, Vector3 axisX, Vector3 axisZ, float halfX, float halfZ,
                                   float height) {
    return FillFootprint(center, axisX, axisZ, halfX, halfZ, height, Cells());
}

std::size_t NavGrid::FillFootprint(Vector3 center, Vector3 axisX, Vector3 axisZ, float halfX, float halfZ,
                                   float height, const NavCellRect& clip) {
    // A refused height leaves both the cells and the labels as they were.
    if (Empty() || !std::isfinite(height)) return 0;
    // -0 becomes +0, so the higher of several heights is the same whatever order they come in.
    height += 0.0f;
    // Empty as well for a footprint that is not finite or has a negative extent.
    const NavCellRect cells = FootprintCells(_cellSize, center, axisX, axisZ, halfX, halfZ)
                                  .Intersection(Cells())
                                  .Intersection(clip);
    // During a rewrite the decision is left to EndRewrite, which drops the labels only if a cell
    // really flipped. Refilling a region with the same tiles then costs no new flood fill.
    if (!_rewriting) _labelsValid = false;
    if (cells.Empty()) return 0;
    // A centre exactly on the footprint's edge counts as inside, so tiles that share an edge
    // leave no gap between them.
    const float tolerance = _cellSize * FootprintTolerance;
    // Counts the cells the footprint covers within the clip, including those that were walkable
    // already, so it can exceed the growth of _walkableCount.
    std::size_t marked = 0;
    for (int k = cells.Z0; k <= cells.Z1; ++k) {
        const float cz = (static_cast<float>(k) + 0.5f) * _cellSize - center.z;
        for (int i = cells.X0; i <= cells.X1; ++i) {
            const float cx = (static_cast<float>(i) + 0.5f) * _cellSize - center.x;
            // The cell centre is projected onto the footprint's own axes, which rejects the
            // corners of the bounding rectangle that a turned footprint does not reach. The axes
            // have to be of unit length for u and v to compare with the half extents.
            const float u = cx * axisX.x + cz * axisX.z;
            const float v = cx * axisZ.x + cz * axisZ.z;
            if (std::abs(u) > halfX + tolerance || std::abs(v) > halfZ + tolerance) continue;
            const auto cell = static_cast<std::size_t>(Index(i - _originX, k - _originZ));
            if (_walkable[cell] == 0) {
                _walkable[cell] = 1;
                _height[cell] = height;
                ++_walkableCount;
            } else {
                // Where footprints overlap the highest surface wins, so the order of the fills
                // does not matter.
                _height[cell] = std::max(_height[cell], height);
            }
            ++marked;
        }
    }
    return marked;
}

// Saves the old state of the given regions and blocks them, ready to be filled again before
// EndRewrite. Refills have to be clipped to these regions: EndRewrite compares nothing else, so a
// cell flipped outside them would go unreported and could leave the labels stale.
void NavGrid::BeginRewrite(std::span<const NavCellRect> rects) {
    _rewriting = true;
    _rewriteRects.clear();
    _rewriteWalkable.clear();
    _rewriteHeight.clear();
    const NavCellRect grid = Cells();
    // Everything is kept before anything is blocked, so overlapping regions keep the true old
    // cells.
    for (const NavCellRect& rect : rects) {
        const NavCellRect r = rect.Intersection(grid);
        if (r.Empty()) continue;
        // The clipped rectangle is stored, because EndRewrite and WasWalkable find a saved cell by
        // its position in this same row-by-row order.
        _rewriteRects.push_back(r);
        for (int k = r.Z0; k <= r.Z1; ++k) {
            for (int i = r.X0; i <= r.X1; ++i) {
                const auto cell = static_cast<std::size_t>(Index(i - _originX, k - _originZ));
                _rewriteWalkable.push_back(_walkable[cell]);
                _rewriteHeight.push_back(_height[cell]);
            }
        }
    }
    for (const NavCellRect& r : _rewriteRects) {
        for (int k = r.Z0; k <= r.Z1; ++k) {
            for (int i = r.X0; i <= r.X1; ++i) {
                const auto cell = static_cast<std::size_t>(Index(i - _originX, k - _originZ));
                // The test keeps the count right when regions overlap: a cell met a second time is
                // already blocked and is not subtracted again.
                if (_walkable[cell] != 0) --_walkableCount;
                _walkable[cell] = 0;
                _height[cell] = 0.0f;
            }
        }
    }
}

// Compares the refilled regions with the saved cells and returns bounding rectangles of what
// changed, opened and closed. A cell in two overlapping regions is compared twice with the same
// result, which leaves the rectangles unaffected.
NavGridChange NavGrid::EndRewrite() {
    NavGridChange change;
    bool flipped = false;
    // Runs on across all regions, in step with the order in which BeginRewrite pushed the cells.
    std::size_t kept = 0;
    for (const NavCellRect& r : _rewriteRects) {
        for (int k = r.Z0; k <= r.Z1; ++k) {
            for (int i = r.X0; i <= r.X1; ++i, ++kept) {
                const auto cell = static_cast<std::size_t>(Index(i - _originX, k - _originZ));
                const bool was = _rewriteWalkable[kept] != 0;
                const bool is = _walkable[cell] != 0;
                // Heights compared bit for bit: a change of sign of a zero counts too.
                if (was == is && OrderBits(_rewriteHeight[kept]) == OrderBits(_height[cell])) continue;
                change.Changed.Include({i, k, i, k});
                if (was != is) flipped = true;
                if (is && !was) change.Opened.Include({i, k, i, k});
                if (was && !is) change.Closed.Include({i, k, i, k});
            }
        }
    }
    // Looks for a rectangle round the opened cells whose surrounding ring was already passable in
    // one piece. If there is one, walkers could go round it before, and the detour bounds how many
    // ring steps that took. The smallest growth that works is kept; if none does, OpenedWithin and
    // OpenedDetour stay at their defaults.
    if (!change.Opened.Empty()) {
        // Grown a few cells, for a hole filled from the middle out (a tile scaling up).
        for (int grow = 0; grow <= MaxEnclosureGrowth; ++grow) {
            const NavCellRect& o = change.Opened;
            const NavCellRect rect{o.X0 - grow, o.Z0 - grow, o.X1 + grow, o.Z1 + grow};
            const int detour = RingDetour(rect);
            if (detour >= 0) {
                change.OpenedWithin = rect;
                change.OpenedDetour = detour;
                break;
            }
        }
    }
    // Labels depend on which cells are walkable and not on heights, so a rewrite that only raised
    // or lowered cells keeps them.
    if (flipped) _labelsValid = false;
    _rewriting = false;
    // Cleared last, since the ring test above reads the old cells through these rectangles.
    _rewriteRects.clear();
    return change;
}

// Gives the most steps needed between two walkable cells of the ring just outside rect, as it was
// before the rewrite, or -1 if its walkable cells fall into separate stretches. Round a single
// cell the ring has 8 cells: all walkable gives 4, the way round to the opposite side; one stretch
// of 5 gives 4, from end to end; none walkable gives 0.
int NavGrid::RingDetour(const NavCellRect& rect) const {
    // The ring as a loop of side-by-side cells: the row below left to right, the right column
    // up, the row above right to left, the left column down.
    int cells = 0;
    int walkable = 0;
    int runs = 0; // blocked cells followed by walkable ones, round the loop
    bool first = false;
    bool last = false;
    auto visit = [&](int x, int z) {
        const bool open = WasWalkable(x, z);
        if (cells == 0) {
            first = open;
        } else if (open && !last) {
            ++runs;
        }
        last = open;
        walkable += open ? 1 : 0;
        ++cells;
    };
    for (int x = rect.X0 - 1; x <= rect.X1 + 1; ++x)
        visit(x, rect.Z0 - 1);
    for (int z = rect.Z0; z <= rect.Z1 + 1; ++z)
        visit(rect.X1 + 1, z);
    for (int x = rect.X1; x >= rect.X0 - 1; --x)
        visit(x, rect.Z1 + 1);
    for (int z = rect.Z1; z >= rect.Z0; --z)
        visit(rect.X0 - 1, z);
    // A stretch that spans the loop's starting point is counted once: if the last cell is walkable
    // too, the first one merely continues it.
    if (first && !last) ++runs; // the loop closes from the last cell back to the first
    if (walkable == cells) return cells / 2;
    if (runs > 1) return -1;
    return std::max(walkable - 1, 0);
}

// Takes world cell indices and returns the state before BeginRewrite: the saved copy inside a
// rewritten region, the live cell elsewhere. With overlapping regions the first match will do, as
// all copies were taken before anything was blocked.
bool NavGrid::WasWalkable(int x, int z) const {
    std::size_t start = 0;
    for (const NavCellRect& r : _rewriteRects) {
        if (x >= r.X0 && x <= r.X1 && z >= r.Z0 && z <= r.Z1) {
            const auto offset = static_cast<std::size_t>((z - r.Z0) * (r.X1 - r.X0 + 1) + (x - r.X0));
            return _rewriteWalkable[start + offset] != 0;
        }
        // Skips the saved cells of this region to reach where the next one's begin.
        start += static_cast<std::size_t>(r.Area());
    }
    return Walkable(x - _originX, z - _originZ);
}

// Gives indices relative to the grid's corner, and leaves ix and iz untouched when it returns
// false. The range is checked before the conversion to int, so far-off points cannot overflow it.
bool NavGrid::CellOf(float x, float z, int& ix, int& iz) const {
    if (Empty() || !std::isfinite(x) || !std::isfinite(z)) return false;
    const double gx = std::floor(static_cast<double>(x) / _cellSize) - _originX;
    const double gz = std::floor(static_cast<double>(z) / _cellSize) - _originZ;
    if (gx < 0.0 || gz < 0.0 || gx >= _width || gz >= _depth) return false;
    ix = static_cast<int>(gx);
    iz = static_cast<int>(gz);
    return true;
}

Vector3 NavGrid::CellCenter(std::int32_t cell) const {
    const int i = ColumnOf(cell);
    const int k = RowOf(cell);
    return {(static_cast<float>(_originX + i) + 0.5f) * _cellSize, _height[static_cast<std::size_t>(cell)],
            (static_cast<float>(_originZ + k) + 0.5f) * _cellSize};
}

// Points placed on the area stay this far inside their cell, so rounding never puts them in the
// next one.
float NavGrid::Inset() const {
    // For cells of 0.25 the cap of 0.001 applies; for cells of 0.05 the one percent does, 0.0005.
    return std::min(_cellSize * 0.01f, 1e-3f);
}

bool NavGrid::IsWalkable(Vector3 point) const {
    int ix = 0;
    int iz = 0;
    return CellOf(point.x, point.z, ix, iz) && Walkable(ix, iz);
}

bool NavGrid::HeightAt(Vector3 point, float& height) const {
    int ix = 0;
    int iz = 0;
    if (!CellOf(point.x, point.z, ix, iz) || !Walkable(ix, iz)) return false;
    height = _height[static_cast<std::size_t>(Index(ix, iz))];
    return true;
}

bool NavGrid::Nearest(Vector3 point, Vector3& nearest) const {
    return NearestIn(point, 0, nearest);
}

// Label 0 accepts any walkable cell; another value restricts the search to that connected part and
// needs EnsureLabels to have run. A point already on a fitting cell comes back unchanged, and
// otherwise y is still the point's own.
bool NavGrid::NearestIn(Vector3 point, std::uint32_t label, Vector3& nearest) const {
    if (_walkableCount == 0 || !point.IsFinite()) return false;
    int px = 0;
    int pz = 0;
    if (CellOf(point.x, point.z, px, pz) && Walkable(px, pz) &&
        (label == 0 || _label[static_cast<std::size_t>(Index(px, pz))] == label)) {
        nearest = point;
        return true;
    }
    // Rings of cells around the point's cell (or the grid cell closest to it), nearest first; a
    // ring r cells out is at least (r - 1) cells away, which ends the search.
    const double gx = std::floor(static_cast<double>(point.x) / _cellSize) - _originX;
    const double gz = std::floor(static_cast<double>(point.z) / _cellSize) - _originZ;
    const int cx = static_cast<int>(std::clamp(gx, 0.0, static_cast<double>(_width - 1)));
    const int cz = static_cast<int>(std::clamp(gz, 0.0, static_cast<double>(_depth - 1)));
    // The distance to the farthest side of the grid, so the rings together cover all its cells
    // even from a corner.
    const int lastRing = std::max({cx, _width - 1 - cx, cz, _depth - 1 - cz});
    const float inset = Inset();
    float bestSq = std::numeric_limits<float>::infinity();
    Vector3 best = point;
    auto consider = [&](int i, int k) {
        if (!Walkable(i, k)) return;
        if (label != 0 && _label[static_cast<std::size_t>(Index(i, k))] != label) return;
        const float x0 = static_cast<float>(_originX + i) * _cellSize;
        const float z0 = static_cast<float>(_originZ + k) * _cellSize;
        // The closest position within the cell, pulled in by the inset so that CellOf maps it back
        // to this same cell.
        const Vector3 q{std::clamp(point.x, x0 + inset, x0 + _cellSize - inset), point.y,
                        std::clamp(point.z, z0 + inset, z0 + _cellSize - inset)};
        const float dSq = FlatDistanceSq(point, q);
        if (dSq < bestSq) {
            bestSq = dSq;
            best = q;
        }
    };
    for (int r = 0; r <= lastRing; ++r) {
        const float bound = static_cast<float>(std::max(r - 1, 0)) * _cellSize;
        // With a candidate 0.6 cells away found in ring 1, ring 2 has a bound of 1 cell and the
        // search ends there. Stopping at the first ring with a hit would be wrong, since a corner
        // cell of it can be farther off than a side cell of the next.
        if (bound * bound > bestSq) break;
        const int i0 = std::max(cx - r, 0);
        const int i1 = std::min(cx + r, _width - 1);
        if (cz - r >= 0) {
            for (int i = i0; i <= i1; ++i)
                consider(i, cz - r);
        }
        if (r > 0 && cz + r < _depth) {
            for (int i = i0; i <= i1; ++i)
                consider(i, cz + r);
        }
        // The rows above already took the ring's corners, so the columns leave them out and no
        // cell is weighed twice.
        const int k0 = std::max(cz - r + 1, 0);
        const int k1 = std::min(cz + r - 1, _depth - 1);
        if (r > 0 && cx - r >= 0) {
            for (int k = k0; k <= k1; ++k)
                consider(cx - r, k);
        }
        if (r > 0 && cx + r < _width) {
            for (int k = k0; k <= k1; ++k)
                consider(cx + r, k);
        }
    }
    nearest = best;
    return bestSq < std::numeric_limits<float>::infinity();
}

// Walks from cell (ix, iz), which must be a's cell and walkable, towards b and returns the
// fraction of the segment that is clear, 1 if all of it is. On return ix and iz hold the last cell
// entered. hitAxis says what stopped it: 0 a cell across x, 1 a cell across z, 2 a corner or the
// step limit; it means nothing when the result is 1.
double NavGrid::Trace(Vector3 a, Vector3 b, int& ix, int& iz, int& hitAxis) const {
    hitAxis = 0;
    // Cell walk along the segment in grid units (double: long segments keep their exact cells).
    const double ax = static_cast<double>(a.x) / _cellSize - _originX;
    const double az = static_cast<double>(a.z) / _cellSize - _originZ;
    const double dx = static_cast<double>(b.x) / _cellSize - _originX - ax;
    const double dz = static_cast<double>(b.z) / _cellSize - _originZ - az;
    const int stepX = dx > 0.0 ? 1 : (dx < 0.0 ? -1 : 0);
    const int stepZ = dz > 0.0 ? 1 : (dz < 0.0 ? -1 : 0);
    constexpr double Never = std::numeric_limits<double>::infinity();
    const double deltaX = stepX != 0 ? 1.0 / std::abs(dx) : Never;
    const double deltaZ = stepZ != 0 ? 1.0 / std::abs(dz) : Never;
    // The fraction of the segment at which the next column line is crossed; deltaX is the fraction
    // per column after that. From x = 0.5 to 2.5 in grid units, nextX is 0.5 / 2 = 0.25 and deltaX
    // is 0.5, so lines are crossed at 0.25 and 0.75, and 1.25 lies past the end.
    double nextX = stepX > 0 ? (ix + 1 - ax) / dx : (stepX < 0 ? (ax - ix) / -dx : Never);
    double nextZ = stepZ > 0 ? (iz + 1 - az) / dz : (stepZ < 0 ? (az - iz) / -dz : Never);
    constexpr double Corner = 1e-9;
    const int maxSteps = 2 * (_width + _depth) + 4;
    for (int steps = 0; steps < maxSteps; ++steps) {
        const double t = std::min(nextX, nextZ);
        if (t >= 1.0) return 1.0;
        // An axis without movement has an infinite crossing, so this branch is taken only when the
        // segment moves along both.
        if (std::abs(nextX - nextZ) < Corner) {
            // Through a grid corner: every cell meeting there must be walkable.
            if (!Walkable(ix + stepX, iz) || !Walkable(ix, iz + stepZ) || !Walkable(ix + stepX, iz + stepZ)) {
                hitAxis = 2;
                return t;
            }
            ix += stepX;
            iz += stepZ;
            nextX += deltaX;
            nextZ += deltaZ;
        } else if (nextX < nextZ) {
            if (!Walkable(ix + stepX, iz)) {
                hitAxis = 0;
                return t;
            }
            ix += stepX;
            nextX += deltaX;
        } else {
            if (!Walkable(ix, iz + stepZ)) {
                hitAxis = 1;
                return t;
            }
            iz += stepZ;
            nextZ += deltaZ;
        }
    }
    hitAxis = 2;
    return std::min(std::min(nextX, nextZ), 1.0);
}

bool NavGrid::LineOfSight(Vector3 a, Vector3 b) const {
    int ix = 0;
    int iz = 0;
    int ex = 0;
    int ez = 0;
    // Trace does not test its starting cell, so both ends are checked here first.
    if (!CellOf(a.x, a.z, ix, iz) || !CellOf(b.x, b.z, ex, ez) || !Walkable(ix, iz) || !Walkable(ex, ez)) {
        return false;
    }
    int hitAxis = 0;
    return Trace(a, b, ix, iz, hitAxis) >= 1.0;
}

// Numbers the connected parts of the area from 1, leaving 0 for blocked cells, so that
// reachability becomes a comparison of two labels. It overwrites _rawCells, and so has to run
// before Search fills it.
void NavGrid::EnsureLabels() {
    if (_labelsValid) return;
    _labelsValid = true;
    const std::size_t cells = _walkable.size();
    _label.assign(cells, 0);
    std::uint32_t next = 0;
    // Flood fill with _rawCells as the stack (it is scratch until the search runs).
    for (std::size_t seed = 0; seed < cells; ++seed) {
        if (_walkable[seed] == 0 || _label[seed] != 0) continue;
        ++next;
        _label[seed] = next;
        _rawCells.clear();
        _rawCells.push_back(static_cast<std::int32_t>(seed));
        while (!_rawCells.empty()) {
            const std::int32_t cell = _rawCells.back();
            _rawCells.pop_back();
            // Four directions are enough: a diagonal step needs both cells beside it to be free,
            // so straight steps reach whatever a diagonal could.
            for (const std::int32_t step : {1, -1, _stride, -_stride}) {
                if (!Free(cell + step)) continue;
                const auto neighbour = static_cast<std::size_t>(cell + step);
                if (_label[neighbour] != 0) continue;
                // Labelled when pushed rather than when popped, so a cell enters the stack at most
                // once.
                _label[neighbour] = next;
                _rawCells.push_back(static_cast<std::int32_t>(neighbour));
            }
        }
    }
}

// Jump points for the no-corner-cutting move set. A straight run stops where a cell beside it
// opens up that was closed one step back (the only way into that cell that is as short goes
// through here); a diagonal run stops where one of its two straight runs would stop.
std::int32_t NavGrid::Jump(std::int32_t cell, int dx, int dz, std::int32_t goal) const {
    const int stride = _stride;
    if (dx != 0 && dz != 0) {
        const std::int32_t step = dx + dz * stride;
        for (;; cell += step) {
            if (cell == goal) return cell;
            // Probes both straight components at each diagonal cell. If either would find a jump
            // point or the goal, a path may have to turn here, so this cell becomes one itself.
            if ((Free(cell + dx) && Jump(cell + dx, dx, 0, goal) >= 0) ||
                (Free(cell + dz * stride) && Jump(cell + dz * stride, 0, dz, goal) >= 0)) {
                return cell;
            }
            if (!CanStep(cell, dx, dz)) return -1;
        }
    }
    // Straight: `side` is one step across the run, `step` one along it.
    const std::int32_t step = dx != 0 ? dx : dz * stride;
    const std::int32_t side = dx != 0 ? stride : 1;
    for (;; cell += step) {
        if (cell == goal) return cell;
        // Running towards +x with the side cell blocked at x = 3 and free at x = 4, the run stops
        // at 4. It cannot stop at 3 and cut across, because a diagonal past the blocked cell is
        // not allowed.
        if ((Free(cell + side) && !Free(cell + side - step)) ||
            (Free(cell - side) && !Free(cell - side - step))) {
            return cell;
        }
        if (!Free(cell + step)) return -1;
    }
}

void NavGrid::Push(std::int32_t cell, float g, float h) {
    // The estimated total cost sits in the high half, so the smallest total is popped first. The
    // low half holds the inverted cost so far: among equal totals the larger g, the entry nearer
    // the goal, comes first, which spares expanding many equally good cells.
    const std::uint64_t key = (static_cast<std::uint64_t>(OrderBits(g + h)) << 32) |
                              static_cast<std::uint64_t>(0xFFFFFFFFu - OrderBits(g));
    _open.push_back({key, cell});
    std::push_heap(_open.begin(), _open.end(),
                   [](const OpenEntry& a, const OpenEntry& b) { return HeapAfter(a, b); });
}

// A* over jump points from start to goal, both indices into the bordered arrays. On success
// _rawCells holds the cells of the path, goal first, and _lastCost its length in world units; on
// failure _rawCells is empty and _lastCost keeps its former value.
bool NavGrid::Search(std::int32_t start, std::int32_t goal) {
    // Raising the stamp makes all nodes unvisited without touching them. When the counter wraps to
    // 0 the nodes are wiped, since old stamps could otherwise match new searches.
    if (++_searchStamp == 0) {
        std::fill(_nodes.begin(), _nodes.end(), Node{});
        _searchStamp = 1;
    }
    const std::uint32_t stamp = _searchStamp;
    const int goalX = ColumnOf(goal);
    const int goalZ = RowOf(goal);
    auto heuristic = [&](std::int32_t cell) { return Octile(goalX - ColumnOf(cell), goalZ - RowOf(cell)); };

    _open.clear();
    _nodes[static_cast<std::size_t>(start)] = {0.0f, -1, stamp, 0};
    Push(start, 0.0f, heuristic(start));
    std::size_t expanded = 0;
    bool reached = false;
    while (!_open.empty()) {
        std::pop_heap(_open.begin(), _open.end(),
                      [](const OpenEntry& a, const OpenEntry& b) { return HeapAfter(a, b); });
        const std::int32_t cell = _open.back().Cell;
        _open.pop_back();
        Node& node = _nodes[static_cast<std::size_t>(cell)];
        // A cell reached again more cheaply is pushed a second time instead of being updated in
        // the heap, so outdated entries turn up here and are dropped.
        if (node.Closed == stamp) continue;
        node.Closed = stamp;
        ++expanded;
        if (cell == goal) {
            reached = true;
            break;
        }
        const int i = ColumnOf(cell);
        const int k = RowOf(cell);
        // Directions worth trying from here, given the way we came (all eight at the start).
        int dirs[8][2];
        int count = 0;
        auto add = [&](int dx, int dz) {
            dirs[count][0] = dx;
            dirs[count][1] = dz;
            ++count;
        };
        if (node.Parent < 0) {
            for (int dz = -1; dz <= 1; ++dz) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dx != 0 || dz != 0) add(dx, dz);
                }
            }
        } else {
            // Legs between jump points are purely straight or purely diagonal, so the signs of the
            // offset give back the direction of arrival.
            const int dx = Sign(i - ColumnOf(node.Parent));
            const int dz = Sign(k - RowOf(node.Parent));
            if (dx != 0 && dz != 0) {
                // After a diagonal the useful moves are its two straight parts and going on; other
                // directions are served at least as well by paths that avoid this cell.
                add(dx, 0);
                add(0, dz);
                add(dx, dz);
            } else if (dx != 0) {
                // A straight run stops where a side cell opens up, so the sideways moves are
                // needed as well as the diagonals: that cell cannot be entered by cutting the
                // corner.
                add(dx, 0);
                add(0, 1);
                add(0, -1);
                add(dx, 1);
                add(dx, -1);
            } else {
                add(0, dz);
                add(1, 0);
                add(-1, 0);
                add(1, dz);
                add(-1, dz);
            }
        }
        const float g0 = node.G;
        for (int d = 0; d < count; ++d) {
            const int dx = dirs[d][0];
            const int dz = dirs[d][1];
            if (!CanStep(cell, dx, dz)) continue;
            const std::int32_t jump = Jump(cell + dx + dz * _stride, dx, dz, goal);
            if (jump < 0) continue;
            Node& next = _nodes[static_cast<std::size_t>(jump)];
            if (next.Closed == stamp) continue;
            // Exact rather than an estimate, as the leg is a single straight or diagonal run whose
            // cells Jump has already found free.
            const float g = g0 + Octile(ColumnOf(jump) - i, RowOf(jump) - k);
            if (next.Seen == stamp && g >= next.G) continue;
            next.Seen = stamp;
            next.G = g;
            next.Parent = cell;
            Push(jump, g, heuristic(jump));
        }
    }
    _lastExpanded = expanded;
    _rawCells.clear();
    if (!reached) return false;
    _lastCost = _nodes[static_cast<std::size_t>(goal)].G * _cellSize;
    // Every cell of every straight or diagonal leg between jump points, goal first.
    for (std::int32_t c = goal;;) {
        const std::int32_t parent = _nodes[static_cast<std::size_t>(c)].Parent;
        if (parent < 0) {
            _rawCells.push_back(c);
            break;
        }
        const int dx = Sign(ColumnOf(parent) - ColumnOf(c));
        const int dz = Sign(RowOf(parent) - RowOf(c));
        // Stops short of the parent, which the next turn adds as its own first cell, so no cell
        // appears twice. The start, having no parent, is added by the branch above.
        for (std::int32_t step = c; step != parent; step += dz * _stride + dx)
            _rawCells.push_back(step);
        c = parent;
    }
    return true;
}

// Corners always hold at least the start and the end on success, even when both are the same
// point, and are empty when the result is Invalid. Ends off the area are first moved onto it.
NavPathStatus NavGrid::FindPath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) {
    corners.clear();
    Vector3 start;
    Vector3 end;
    if (!Nearest(from, start) || !Nearest(to, end)) return NavPathStatus::Invalid;
    EnsureLabels();
    int si = 0;
    int sk = 0;
    int gi = 0;
    int gk = 0;
    CellOf(start.x, start.z, si, sk);
    CellOf(end.x, end.z, gi, gk);
    NavPathStatus status = NavPathStatus::Complete;
    const std::uint32_t part = _label[static_cast<std::size_t>(Index(si, sk))];
    if (_label[static_cast<std::size_t>(Index(gi, gk))] != part) {
        // Out of reach: go to the point of the start's part nearest to the destination.
        status = NavPathStatus::Partial;
        // The start's own cell carries this label, so the part is not empty and has a nearest
        // point to offer.
        NearestIn(to, part, end);
        CellOf(end.x, end.z, gi, gk);
    }
    if (!Search(Index(si, sk), Index(gi, gk))) return NavPathStatus::Invalid;
    // Raw path: the exact start, the centres of the cells between, the exact end. Each leg stays
    // inside two neighbouring cells (or a walkable 2 x 2 block for a diagonal), so the string
    // pulling below always finds a sight line between consecutive points.
    _rawPoints.clear();
    _rawPoints.push_back(start);
    for (std::size_t n = _rawCells.size(); n-- > 0;) {
        // The first and last cells are represented by the exact start and end; adding their
        // centres too could make the path step backwards. A path within one cell is left with just
        // those two points.
        if (n == _rawCells.size() - 1 || n == 0) continue;
        _rawPoints.push_back(CellCenter(_rawCells[n]));
    }
    _rawPoints.push_back(end);
    Smooth(start, end, corners);
    for (Vector3& corner : corners) {
        // Snapping kept the y of the given points, so the corners now take the surface height of
        // the cell they lie on.
        float height = 0.0f;
        if (HeightAt(corner, height)) corner.y = height;
    }
    return status;
}

// Pulls the raw points tight in one greedy pass with one sight test per point. If point 0 sees 2
// but not 3, point 2 becomes a corner and the next test is from 2 to 4. It appends, so FindPath
// empties corners beforehand.
void NavGrid::Smooth(Vector3 start, Vector3 end, std::vector<Vector3>& corners) const {
    corners.push_back(start);
    const std::size_t count = _rawPoints.size();
    std::size_t anchor = 0;
    for (std::size_t i = 1; i + 1 < count; ++i) {
        if (!LineOfSight(_rawPoints[anchor], _rawPoints[i + 1])) {
            corners.push_back(_rawPoints[i]);
            anchor = i;
        }
    }
    corners.push_back(end);
}

// Moves one coordinate by delta through walkable cells, with the other axis fixed, and returns
// where it ends. The index for that axis is updated as well, so a following slide along the other
// axis tests the right row or column.
float NavGrid::SlideAxis(int axis, float value, float delta, int& ix, int& iz) const {
    const int origin = axis == 0 ? _originX : _originZ;
    const int count = axis == 0 ? _width : _depth;
    int& index = axis == 0 ? ix : iz;
    const float target = value + delta;
    // Limited to one past the grid on either side (all blocked), which bounds the walk below.
    const double g = std::floor(static_cast<double>(target) / _cellSize) - origin;
    const int end = static_cast<int>(std::clamp(g, -1.0, static_cast<double>(count)));
    if (end == index) return target;
    const int step = end > index ? 1 : -1;
    for (int i = index + step;; i += step) {
        if (!(axis == 0 ? Walkable(i, iz) : Walkable(ix, i))) {
            // The near side of the blocked cell: its lower edge when moving up, its upper edge
            // when moving down. With origin 0 and cells of 1, going up from 2.5 towards 5.5 with
            // cell 4 blocked gives edge 4, result 3.999 and index 3.
            const float edge = static_cast<float>(origin + (step > 0 ? i : i + 1)) * _cellSize;
            index = i - step;
            return step > 0 ? edge - Inset() : edge + Inset();
        }
        if (i == end) {
            index = i;
            return target;
        }
    }
}

// Moves from by delta on XZ, stopping at blocked cells and sliding along them; y is carried
// through. A starting point off the area or a delta that is not finite returns from unchanged, so
// callers have to place the point on the area first.
Vector3 NavGrid::Move(Vector3 from, Vector3 delta) const {
    int ix = 0;
    int iz = 0;
    if (!CellOf(from.x, from.z, ix, iz) || !Walkable(ix, iz) || !std::isfinite(delta.x) ||
        !std::isfinite(delta.z)) {
        return from;
    }
    // No move can go further than across the grid; shorter steps keep the trace in range.
    const float reach = static_cast<float>(_width + _depth + 2) * _cellSize;
    const float length = std::hypot(delta.x, delta.z);
    if (length > reach) delta *= reach / length;
    const Vector3 to{from.x + delta.x, from.y, from.z + delta.z};
    int hitAxis = 0;
    const double t = Trace(from, to, ix, iz, hitAxis);
    if (t >= 1.0) {
        int ex = 0;
        int ez = 0;
        if (CellOf(to.x, to.z, ex, ez) && Walkable(ex, ez)) return to;
        // Rounding put the end a hair over an edge the trace saw as clear: stay in the last cell.
        hitAxis = 2;
    }
    // Stop a hair inside the last walkable cell, then spend the rest of the move along the edge.
    const float x0 = static_cast<float>(_originX + ix) * _cellSize;
    const float z0 = static_cast<float>(_originZ + iz) * _cellSize;
    const float inset = Inset();
    const float tf = static_cast<float>(t);
    Vector3 p{std::clamp(from.x + delta.x * tf, x0 + inset, x0 + _cellSize - inset), from.y,
              std::clamp(from.z + delta.z * tf, z0 + inset, z0 + _cellSize - inset)};
    // What is left is measured from the clamped point to the original target, so the slide ends
    // level with the target on the free axis.
    const float restX = to.x - p.x;
    const float restZ = to.z - p.z;
    // Only the axis that was not blocked slides; after a corner both try, x first. With cells of
    // 1, from (0.5, 0.5) by (2, 1) against a blocked cell at column 1, row 0, the trace stops at
    // 0.25, p becomes (0.999, 0.75), and the remaining 0.75 takes z to 1.5 if column 0, row 1 is
    // free.
    if (hitAxis != 0) p.x = SlideAxis(0, p.x, restX, ix, iz);
    if (hitAxis != 1) p.z = SlideAxis(1, p.z, restZ, ix, iz);
    return p;
}

} // namespace Engine::Nav
