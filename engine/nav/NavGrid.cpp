#include "engine/nav/NavGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"

namespace Engine::Nav {

namespace {

using Core::Vector3;

constexpr float Sqrt2 = 1.41421356f;

bool Finite(Vector3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

float FlatDistanceSq(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// Octile distance in cells: the exact cost of an unobstructed 8-connected walk.
float Octile(int dx, int dz) {
    const int ax = std::abs(dx);
    const int az = std::abs(dz);
    const int lo = std::min(ax, az);
    const int hi = std::max(ax, az);
    return static_cast<float>(hi - lo) + Sqrt2 * static_cast<float>(lo);
}

// Min-heap on F; among equal F the deeper entry (larger G) first, then the lower cell index, so
// searches are deterministic and prefer to keep going over widening.
bool HeapAfter(const auto& a, const auto& b) {
    if (a.F != b.F) return a.F > b.F;
    if (a.G != b.G) return a.G < b.G;
    return a.Cell > b.Cell;
}

} // namespace

void NavGrid::Clear() {
    _width = 0;
    _depth = 0;
    _walkableCount = 0;
    _walkable.clear();
    _height.clear();
}

void NavGrid::Reset(float cellSize, Vector3 min, Vector3 max) {
    Clear();
    if (!std::isfinite(cellSize)) cellSize = 0.25f;
    _cellSize = std::max(cellSize, MinCellSize);
    if (!Finite(min) || !Finite(max) || min.x > max.x || min.z > max.z) return;
    const double size = _cellSize;
    const double x0 = std::floor(min.x / size);
    const double z0 = std::floor(min.z / size);
    const double width = std::floor(max.x / size) - x0 + 1.0;
    const double depth = std::floor(max.z / size) - z0 + 1.0;
    const double limit = static_cast<double>(std::numeric_limits<int>::max() / 2);
    if (std::abs(x0) > limit || std::abs(z0) > limit || width * depth > static_cast<double>(MaxCells)) {
        Core::Log::Error("NavGrid: the walkable area spans " + std::to_string(static_cast<long long>(width)) + " x " +
                         std::to_string(static_cast<long long>(depth)) + " cells of " + std::to_string(_cellSize) +
                         " units, more than " + std::to_string(MaxCells) +
                         " cells; the area is left empty (use larger cells or keep walkables together)");
        return;
    }
    _originX = static_cast<int>(x0);
    _originZ = static_cast<int>(z0);
    _width = static_cast<int>(width);
    _depth = static_cast<int>(depth);
    const auto cells = static_cast<std::size_t>(_width) * static_cast<std::size_t>(_depth);
    _walkable.assign(cells, 0);
    _height.assign(cells, 0.0f);
    if (_stamp.size() < cells) {
        _stamp.assign(cells, 0);
        _closed.assign(cells, 0);
        _cost.resize(cells);
        _parent.resize(cells);
        _searchStamp = 0;
    }
}

std::size_t NavGrid::FillFootprint(Vector3 center, Vector3 axisX, Vector3 axisZ, float halfX, float halfZ,
                                   float height) {
    if (Empty() || !Finite(center) || !Finite(axisX) || !Finite(axisZ) || !std::isfinite(halfX) ||
        !std::isfinite(halfZ) || !std::isfinite(height) || halfX < 0.0f || halfZ < 0.0f) {
        return 0;
    }
    const float extentX = std::abs(axisX.x) * halfX + std::abs(axisZ.x) * halfZ;
    const float extentZ = std::abs(axisX.z) * halfX + std::abs(axisZ.z) * halfZ;
    // A centre exactly on the footprint's edge counts as inside, so tiles that share an edge
    // leave no gap between them.
    const float tolerance = _cellSize * 1e-3f;
    const double size = _cellSize;
    const int i0 = std::max(0, static_cast<int>(std::ceil((center.x - extentX - tolerance) / size - 0.5)) - _originX);
    const int i1 =
        std::min(_width - 1, static_cast<int>(std::floor((center.x + extentX + tolerance) / size - 0.5)) - _originX);
    const int k0 = std::max(0, static_cast<int>(std::ceil((center.z - extentZ - tolerance) / size - 0.5)) - _originZ);
    const int k1 =
        std::min(_depth - 1, static_cast<int>(std::floor((center.z + extentZ + tolerance) / size - 0.5)) - _originZ);
    std::size_t marked = 0;
    for (int k = k0; k <= k1; ++k) {
        const float cz = (static_cast<float>(_originZ + k) + 0.5f) * _cellSize - center.z;
        for (int i = i0; i <= i1; ++i) {
            const float cx = (static_cast<float>(_originX + i) + 0.5f) * _cellSize - center.x;
            const float u = cx * axisX.x + cz * axisX.z;
            const float v = cx * axisZ.x + cz * axisZ.z;
            if (std::abs(u) > halfX + tolerance || std::abs(v) > halfZ + tolerance) continue;
            const auto cell = static_cast<std::size_t>(Index(i, k));
            if (_walkable[cell] == 0) {
                _walkable[cell] = 1;
                _height[cell] = height;
                ++_walkableCount;
            } else {
                _height[cell] = std::max(_height[cell], height);
            }
            ++marked;
        }
    }
    return marked;
}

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
    const int i = cell % _width;
    const int k = cell / _width;
    return {(static_cast<float>(_originX + i) + 0.5f) * _cellSize, _height[static_cast<std::size_t>(cell)],
            (static_cast<float>(_originZ + k) + 0.5f) * _cellSize};
}

// Points placed on the area stay this far inside their cell, so rounding never puts them in the
// next one.
float NavGrid::Inset() const { return std::min(_cellSize * 0.01f, 1e-3f); }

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
    if (_walkableCount == 0 || !Finite(point)) return false;
    if (IsWalkable(point)) {
        nearest = point;
        return true;
    }
    // Rings of cells around the point's cell (or the grid cell closest to it), nearest first; a
    // ring r cells out is at least (r - 1) cells away, which ends the search.
    const double gx = std::floor(static_cast<double>(point.x) / _cellSize) - _originX;
    const double gz = std::floor(static_cast<double>(point.z) / _cellSize) - _originZ;
    const int cx = static_cast<int>(std::clamp(gx, 0.0, static_cast<double>(_width - 1)));
    const int cz = static_cast<int>(std::clamp(gz, 0.0, static_cast<double>(_depth - 1)));
    const int lastRing = std::max({cx, _width - 1 - cx, cz, _depth - 1 - cz});
    const float inset = Inset();
    float bestSq = std::numeric_limits<float>::infinity();
    Vector3 best = point;
    auto consider = [&](int i, int k) {
        if (!Walkable(i, k)) return;
        const float x0 = static_cast<float>(_originX + i) * _cellSize;
        const float z0 = static_cast<float>(_originZ + k) * _cellSize;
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
        if (bound * bound > bestSq) break;
        const int i0 = std::max(cx - r, 0);
        const int i1 = std::min(cx + r, _width - 1);
        if (cz - r >= 0) {
            for (int i = i0; i <= i1; ++i) consider(i, cz - r);
        }
        if (r > 0 && cz + r < _depth) {
            for (int i = i0; i <= i1; ++i) consider(i, cz + r);
        }
        const int k0 = std::max(cz - r + 1, 0);
        const int k1 = std::min(cz + r - 1, _depth - 1);
        if (r > 0 && cx - r >= 0) {
            for (int k = k0; k <= k1; ++k) consider(cx - r, k);
        }
        if (r > 0 && cx + r < _width) {
            for (int k = k0; k <= k1; ++k) consider(cx + r, k);
        }
    }
    nearest = best;
    return bestSq < std::numeric_limits<float>::infinity();
}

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
    double nextX = stepX > 0 ? (ix + 1 - ax) / dx : (stepX < 0 ? (ax - ix) / -dx : Never);
    double nextZ = stepZ > 0 ? (iz + 1 - az) / dz : (stepZ < 0 ? (az - iz) / -dz : Never);
    constexpr double Corner = 1e-9;
    const int maxSteps = 2 * (_width + _depth) + 4;
    for (int steps = 0; steps < maxSteps; ++steps) {
        const double t = std::min(nextX, nextZ);
        if (t >= 1.0) return 1.0;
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
    if (!CellOf(a.x, a.z, ix, iz) || !CellOf(b.x, b.z, ex, ez) || !Walkable(ix, iz) || !Walkable(ex, ez)) {
        return false;
    }
    int hitAxis = 0;
    return Trace(a, b, ix, iz, hitAxis) >= 1.0;
}

std::int32_t NavGrid::Search(std::int32_t start, std::int32_t goal) {
    if (++_searchStamp == 0) {
        std::fill(_stamp.begin(), _stamp.end(), 0u);
        std::fill(_closed.begin(), _closed.end(), 0u);
        _searchStamp = 1;
    }
    const std::uint32_t stamp = _searchStamp;
    const int goalX = goal % _width;
    const int goalZ = goal / _width;
    auto heuristic = [&](int i, int k) { return Octile(goalX - i, goalZ - k); };

    _open.clear();
    _stamp[static_cast<std::size_t>(start)] = stamp;
    _cost[static_cast<std::size_t>(start)] = 0.0f;
    _parent[static_cast<std::size_t>(start)] = -1;
    _open.push_back({heuristic(start % _width, start / _width), 0.0f, start});

    std::int32_t best = start;
    float bestH = std::numeric_limits<float>::infinity();
    float bestG = 0.0f;
    std::size_t visited = 0;
    static constexpr int Dx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
    static constexpr int Dz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    while (!_open.empty()) {
        std::pop_heap(_open.begin(), _open.end(), [](const OpenEntry& a, const OpenEntry& b) { return HeapAfter(a, b); });
        const OpenEntry entry = _open.back();
        _open.pop_back();
        const auto cell = static_cast<std::size_t>(entry.Cell);
        if (_closed[cell] == stamp) continue;
        _closed[cell] = stamp;
        ++visited;
        const int i = entry.Cell % _width;
        const int k = entry.Cell / _width;
        const float h = heuristic(i, k);
        if (h < bestH || (h == bestH && entry.G < bestG)) {
            best = entry.Cell;
            bestH = h;
            bestG = entry.G;
        }
        if (entry.Cell == goal) break;
        for (int n = 0; n < 8; ++n) {
            const int ni = i + Dx[n];
            const int nk = k + Dz[n];
            if (!Walkable(ni, nk)) continue;
            const bool diagonal = n >= 4;
            if (diagonal && (!Walkable(ni, k) || !Walkable(i, nk))) continue;
            const std::int32_t next = Index(ni, nk);
            const auto nextCell = static_cast<std::size_t>(next);
            if (_closed[nextCell] == stamp) continue;
            const float g = entry.G + (diagonal ? Sqrt2 : 1.0f);
            if (_stamp[nextCell] == stamp && g >= _cost[nextCell]) continue;
            _stamp[nextCell] = stamp;
            _cost[nextCell] = g;
            _parent[nextCell] = entry.Cell;
            _open.push_back({g + heuristic(ni, nk), g, next});
            std::push_heap(_open.begin(), _open.end(),
                           [](const OpenEntry& a, const OpenEntry& b) { return HeapAfter(a, b); });
        }
    }
    _lastVisited = visited;
    _rawCells.clear();
    for (std::int32_t c = best; c != -1; c = _parent[static_cast<std::size_t>(c)]) _rawCells.push_back(c);
    return best;
}

NavPathStatus NavGrid::FindPath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) {
    corners.clear();
    Vector3 start;
    Vector3 end;
    if (!Nearest(from, start) || !Nearest(to, end)) return NavPathStatus::Invalid;
    int si = 0;
    int sk = 0;
    int gi = 0;
    int gk = 0;
    CellOf(start.x, start.z, si, sk);
    CellOf(end.x, end.z, gi, gk);
    const std::int32_t goal = Index(gi, gk);
    const std::int32_t reached = Search(Index(si, sk), goal);
    NavPathStatus status = NavPathStatus::Complete;
    if (reached != goal) {
        // The reachable point nearest to the destination lies in the reached cell.
        status = NavPathStatus::Partial;
        const Vector3 c = CellCenter(reached);
        const float half = _cellSize * 0.5f - Inset();
        end = {std::clamp(end.x, c.x - half, c.x + half), end.y, std::clamp(end.z, c.z - half, c.z + half)};
    }
    // Raw path: the exact start, the centres of the cells between, the exact end. Each leg stays
    // inside two neighbouring cells (or a walkable 2 x 2 block for a diagonal), so the string
    // pulling below always finds a sight line between consecutive points.
    _rawPoints.clear();
    _rawPoints.push_back(start);
    for (std::size_t n = _rawCells.size(); n-- > 0;) {
        if (n == _rawCells.size() - 1 || n == 0) continue;
        _rawPoints.push_back(CellCenter(_rawCells[n]));
    }
    _rawPoints.push_back(end);
    Smooth(start, end, corners);
    for (Vector3& corner : corners) {
        float height = 0.0f;
        if (HeightAt(corner, height)) corner.y = height;
    }
    return status;
}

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

Vector3 NavGrid::Move(Vector3 from, Vector3 delta) const {
    int ix = 0;
    int iz = 0;
    if (!CellOf(from.x, from.z, ix, iz) || !Walkable(ix, iz) || !std::isfinite(delta.x) || !std::isfinite(delta.z)) {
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
    const float restX = to.x - p.x;
    const float restZ = to.z - p.z;
    if (hitAxis != 0) p.x = SlideAxis(0, p.x, restX, ix, iz);
    if (hitAxis != 1) p.z = SlideAxis(1, p.z, restZ, ix, iz);
    return p;
}

} // namespace Engine::Nav
