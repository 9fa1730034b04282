/*
 * Keeps a grid of walkable cells in step with a runtime's walkables, answers position and path
 * queries on it, and moves the agents over it. Queries and steps both go through EnsureBuilt,
 * which leaves the grid alone, redoes the changed cells through Update, or starts over through
 * Build. Every build leaves a numbered record, and ChangesSince merges the records after a given
 * build. Step shares one state per agent between BeginStep, Avoidance and FinishStep. The
 * walkables and their shapes are parallel arrays indexed by the slot kept in each walkable, so
 * joining and leaving must update all three.
 */
#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavWalkable.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistry.h"

namespace Engine::Nav {

namespace {

using Core::Vector3;

Vector3 Flat(Vector3 v) {
    return {v.x, 0.0f, v.z};
}

// Compares bytes, not values: 0.0 and -0.0 count as different, which costs at most a needless
// refill, while a NaN equals itself when its bits are unchanged.
bool SameMatrix(const Core::Matrix4& a, const Core::Matrix4& b) {
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

// World footprint of a walkable: centre, unit axes on XZ and half extents along them.
struct Footprint {
    Vector3 Center;
    Vector3 AxisX{1.0f, 0.0f, 0.0f};
    Vector3 AxisZ{0.0f, 0.0f, 1.0f};
    float HalfX = 0.0f;
    float HalfZ = 0.0f;
    bool Valid = false;

    // The box half width is the sum of both half extents projected on the world axis. A 1 x 1
    // footprint turned 45 degrees has ex = 0.707 * 0.5 + 0.707 * 0.5 = 0.707, against 0.5
    // unturned.
    Vector3 Min() const {
        const float ex = std::abs(AxisX.x) * HalfX + std::abs(AxisZ.x) * HalfZ;
        const float ez = std::abs(AxisX.z) * HalfX + std::abs(AxisZ.z) * HalfZ;
        return {Center.x - ex, Center.y, Center.z - ez};
    }
    Vector3 Max() const {
        const float ex = std::abs(AxisX.x) * HalfX + std::abs(AxisZ.x) * HalfZ;
        const float ez = std::abs(AxisX.z) * HalfX + std::abs(AxisZ.z) * HalfZ;
        return {Center.x + ex, Center.y, Center.z + ez};
    }
};

// Column 3 holds the position, columns 0 and 2 the scaled right and forward axes. Their flattened
// lengths carry the scale and the foreshortening of a tilt: size 2 at scale 3 gives a half extent
// of 3, and a tilt of 60 degrees about the right axis halves the forward one.
Footprint FootprintOf(const Core::Matrix4& world, Core::Vector2 size) {
    Footprint f;
    f.Center = world.GetColumn3(3);
    const Vector3 right = Flat(world.GetColumn3(0));
    const Vector3 forward = Flat(world.GetColumn3(2));
    const float rightLength = right.Magnitude();
    const float forwardLength = forward.Magnitude();
    f.HalfX = 0.5f * size.x * rightLength;
    f.HalfZ = 0.5f * size.y * forwardLength;
    // Axes from the flattened right axis (or forward, if the object lies on its side), made
    // perpendicular on the plane.
    if (rightLength > 1e-6f) {
        f.AxisX = right / rightLength;
        // A quarter turn on the plane, so (1, 0, 0) gives (0, 0, 1). The next line flips it when
        // it points against the object's own forward, as a mirrored scale can cause.
        f.AxisZ = {-f.AxisX.z, 0.0f, f.AxisX.x};
        if (forwardLength > 1e-6f && Vector3::Dot(f.AxisZ, forward) < 0.0f) f.AxisZ = -f.AxisZ;
    } else if (forwardLength > 1e-6f) {
        f.AxisZ = forward / forwardLength;
        f.AxisX = {f.AxisZ.z, 0.0f, -f.AxisZ.x};
    }
    // One zero extent is still valid and leaves a line; two make it invalid. A NaN in the matrix
    // fails the length tests above, keeps the default axes and is caught here.
    f.Valid = f.Center.IsFinite() && std::isfinite(f.HalfX) && std::isfinite(f.HalfZ) &&
              (f.HalfX > 0.0f || f.HalfZ > 0.0f);
    return f;
}

} // namespace

float NavPath::Length() const {
    float length = 0.0f;
    // Starting at 1 makes an empty or single-corner path 0 long without computing size() - 1,
    // which would wrap for an empty one. Corners (0, 0, 0) and (3, 5, 4) give 5, since the height
    // is dropped.
    for (std::size_t i = 1; i < Corners.size(); ++i) {
        length += Flat(Corners[i] - Corners[i - 1]).Magnitude();
    }
    return length;
}

// ---- Construction ------------------------------------------------------------------------------

NavMesh::NavMesh(Scene::Runtime& runtime, NavMeshSettings settings) : _runtime(runtime) {
    SetSettings(settings);
    if (runtime.Services().Get<NavMesh>() != nullptr) {
        Core::Log::Error(
            "NavMesh: this Runtime already has a NavMesh; the new one is not registered and the frame "
            "loop will not step it");
        // _registered stays false here, so the destructor will not take the first mesh's
        // registration away. The walkables and agents already enabled are not taken in either.
        return;
    }
    runtime.Services().Set<NavMesh>(this);
    runtime.AddFrameService(*this);
    _registered = true;
    for (NavWalkable* walkable : runtime.FindObjectsOfType<NavWalkable>()) {
        if (walkable->IsActiveAndEnabled()) AddWalkable(*walkable);
    }
    for (NavAgent* agent : runtime.FindObjectsOfType<NavAgent>()) {
        if (agent->IsActiveAndEnabled()) AddAgent(*agent);
    }
}

// Components may outlive the mesh, so their back pointers are cleared first.
NavMesh::~NavMesh() {
    for (const WalkableSlot& slot : _walkables)
        slot.Walkable->_mesh = nullptr;
    for (NavAgent* agent : _agents)
        agent->_mesh = nullptr;
    if (_registered) {
        _runtime.RemoveFrameService(*this);
        _runtime.Services().Set<NavMesh>(nullptr);
    }
}

NavMesh* NavMesh::Find(Scene::Runtime& runtime) {
    return runtime.Services().Get<NavMesh>();
}

void NavMesh::SetSettings(const NavMeshSettings& settings) {
    NavMeshSettings checked = settings;
    // A finite value that is too low becomes the minimum, while NaN or infinity becomes the
    // fallback: an AvoidanceTime of -1 turns into 0, a NaN into 1. The fallbacks repeat the
    // defaults in NavMeshSettings, so keep the two in step.
    auto check = [](float& value, float min, float fallback, const char* name) {
        if (std::isfinite(value) && value >= min) return;
        Core::Log::Error(std::string("NavMesh: settings field ") + name + " is " + std::to_string(value) +
                         ", expected a finite number of at least " + std::to_string(min) + "; using " +
                         std::to_string(std::isfinite(value) ? min : fallback));
        value = std::isfinite(value) ? min : fallback;
    };
    check(checked.CellSize, NavGrid::MinCellSize, 0.25f, "CellSize");
    check(checked.AvoidanceMargin, 0.0f, 0.1f, "AvoidanceMargin");
    check(checked.AvoidanceStrength, 0.0f, 2.0f, "AvoidanceStrength");
    check(checked.AvoidanceTime, 0.0f, 1.0f, "AvoidanceTime");
    // A new cell size needs no flag, because EnsureBuilt compares it with _builtCellSize.
    _settings = checked;
}

// ---- Membership --------------------------------------------------------------------------------

void NavMesh::AddAgent(NavAgent& agent) {
    if (agent._mesh == this) return;
    agent._mesh = this;
    agent._slot = _agents.size();
    agent._stepped = false;
    // A path it kept from another mesh was planned on another area: re-plan at the next step.
    agent._builtFrom = std::numeric_limits<std::uint64_t>::max();
    _agents.push_back(&agent);
}

// The last agent moves into the freed slot, so removal takes constant time but does not keep the
// order. Its _slot must be rewritten before the pop: when the agent removed is itself the last,
// the slot no longer exists afterwards.
void NavMesh::RemoveAgent(NavAgent& agent) {
    if (agent._mesh != this) return;
    const std::size_t slot = agent._slot;
    _agents[slot] = _agents.back();
    _agents[slot]->_slot = slot;
    _agents.pop_back();
    agent._mesh = nullptr;
}

void NavMesh::AddWalkable(NavWalkable& walkable) {
    if (walkable._mesh == this) return;
    walkable._mesh = this;
    walkable._slot = _walkables.size();
    _walkables.push_back({&walkable, &walkable.GetTransform(), {}, {}, true});
    // The empty shape keeps both arrays the same length; it stays invalid until Refresh fills it.
    _shapes.emplace_back();
    _dirty = true;
}

void NavMesh::RemoveWalkable(NavWalkable& walkable) {
    if (walkable._mesh != this) return;
    const std::size_t slot = walkable._slot;
    // Its cells are redone at the next build (a walkable that never got in has none).
    if (!_walkables[slot].Fresh && _shapes[slot].Valid) _removed.push_back(_shapes[slot].Cells);
    _walkables[slot] = _walkables.back();
    _walkables[slot].Walkable->_slot = slot;
    _walkables.pop_back();
    // Shapes must be swapped exactly like the walkables, or a slot would pair one walkable with
    // another's footprint.
    _shapes[slot] = _shapes.back();
    _shapes.pop_back();
    walkable._mesh = nullptr;
    _dirty = true;
}

// ---- Building ----------------------------------------------------------------------------------

void NavMesh::EnsureBuilt(bool checkPoses) {
    if (!_built || _builtCellSize != _settings.CellSize) {
        Build();
        return;
    }
    if (!_dirty && !checkPoses && _posesChecked) return;
    _dirty = false;
    _posesChecked = true;
    _changed.clear();
    for (std::size_t i = 0; i < _walkables.size(); ++i) {
        const WalkableSlot& slot = _walkables[i];
        // Bit for bit, so a NaN size does not count as a change at every step.
        const Core::Vector2 size = slot.Walkable->Size;
        if (slot.Fresh || !SameMatrix(slot.Transform->LocalToWorldMatrix(), slot.Built) ||
            std::memcmp(&size, &slot.BuiltSize, sizeof size) != 0) {
            _changed.push_back(i);
        }
    }
    // _dirty can be set with nothing to redo, as when a walkable joins and leaves between two
    // builds. The build number then stays the same and no record is written.
    if (_changed.empty() && _removed.empty()) return;
    if (!_settings.PartialRebuilds) {
        Build();
        return;
    }
    Update();
}

void NavMesh::Rebuild() {
    Build();
}

bool NavMesh::ShapesBounds(Vector3& min, Vector3& max) const {
    // The inverted infinite box lets the first valid shape replace both corners. With no valid
    // shape it stays inverted, so callers must look at the result before using min and max.
    min = {std::numeric_limits<float>::infinity(), 0.0f, std::numeric_limits<float>::infinity()};
    max = {-std::numeric_limits<float>::infinity(), 0.0f, -std::numeric_limits<float>::infinity()};
    bool any = false;
    for (const WalkableShape& shape : _shapes) {
        if (!shape.Valid) continue;
        min = Vector3::Min(min, {shape.MinX, 0.0f, shape.MinZ});
        max = Vector3::Max(max, {shape.MaxX, 0.0f, shape.MaxZ});
        any = true;
    }
    return any;
}

void NavMesh::Refresh(std::size_t index) {
    WalkableSlot& slot = _walkables[index];
    NavWalkable* walkable = slot.Walkable;
    slot.Built = slot.Transform->LocalToWorldMatrix();
    // Keeps the Size as written, not the corrected copy below. Storing the corrected one would
    // make a bad Size look changed at every check.
    slot.BuiltSize = walkable->Size;
    slot.Fresh = false;
    Core::Vector2 size = walkable->Size;
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || size.x < 0.0f || size.y < 0.0f) {
        if (!walkable->_reportedBadSize) {
            walkable->_reportedBadSize = true;
            Core::Log::Error("NavWalkable on '" + walkable->Name() + "': Size (" + std::to_string(size.x) +
                                 ", " + std::to_string(size.y) +
                                 ") is not a pair of finite sizes of at least 0; the bad extent counts as 0",
                             walkable->Name());
        }
        if (!std::isfinite(size.x) || size.x < 0.0f) size.x = 0.0f;
        if (!std::isfinite(size.y) || size.y < 0.0f) size.y = 0.0f;
    }
    const Footprint f = FootprintOf(slot.Built, size);
    WalkableShape& shape = _shapes[index];
    // Cleared before the validity test, so a walkable whose footprint turned invalid loses its old
    // cells. A caller that needs those must copy them before calling Refresh, as Update does.
    shape = {};
    if (!f.Valid) return;
    const Vector3 min = f.Min();
    const Vector3 max = f.Max();
    shape.Center = f.Center;
    shape.AxisX = f.AxisX;
    shape.AxisZ = f.AxisZ;
    shape.HalfX = f.HalfX;
    shape.HalfZ = f.HalfZ;
    shape.MinX = min.x;
    shape.MinZ = min.z;
    shape.MaxX = max.x;
    shape.MaxZ = max.z;
    shape.Cells = NavGrid::FootprintCells(_settings.CellSize, f.Center, f.AxisX, f.AxisZ, f.HalfX, f.HalfZ);
    shape.Valid = true;
}

void NavMesh::Build() {
    for (std::size_t i = 0; i < _walkables.size(); ++i)
        Refresh(i);
    // A full fill starts from a reset grid, so the cells of walkables that left need no separate
    // handling.
    _removed.clear();
    _dirty = false;
    _posesChecked = true;
    _built = true;
    _builtCellSize = _settings.CellSize;
    Vector3 min;
    Vector3 max;
    const bool any = ShapesBounds(min, max);
    FillAll(min, max, any);
    Record(true, {});
}

void NavMesh::FillAll(Vector3 min, Vector3 max, bool any) {
    if (!any) {
        _grid.Clear();
        return;
    }
    _grid.Reset(_settings.CellSize, min, max);
    // Each walkable fills at the height of its centre, even when tilted.
    for (const WalkableShape& shape : _shapes) {
        if (shape.Valid) {
            _grid.FillFootprint(shape.Center, shape.AxisX, shape.AxisZ, shape.HalfX, shape.HalfZ,
                                shape.Center.y);
        }
    }
}

void NavMesh::Update() {
    // The cells to redo: where each changed walkable was and where it is now (one rectangle when
    // the two overlap, as for a tween), and where the ones that left were.
    _dirtyRects.clear();
    for (const NavCellRect& rect : _removed)
        _dirtyRects.push_back(rect);
    _removed.clear();
    for (const std::size_t index : _changed) {
        // Read before Refresh overwrites the shape. A fresh walkable was never in the grid, so it
        // has no cells to give back.
        const NavCellRect before =
            _walkables[index].Fresh || !_shapes[index].Valid ? NavCellRect{} : _shapes[index].Cells;
        Refresh(index);
        const NavCellRect after = _shapes[index].Valid ? _shapes[index].Cells : NavCellRect{};
        // A 4 x 4 tile moved by one cell gives a single 5 x 4 rectangle, 20 cells instead of 32 in
        // two.
        if (before.Overlaps(after)) {
            NavCellRect both = before;
            both.Include(after);
            _dirtyRects.push_back(both);
        } else {
            if (!before.Empty()) _dirtyRects.push_back(before);
            if (!after.Empty()) _dirtyRects.push_back(after);
        }
    }
    NavCellRect touched;
    NavCellRect fresh; // where the changed walkables are now: all the cells that may have opened
    std::int64_t area = 0;
    for (const NavCellRect& rect : _dirtyRects) {
        touched.Include(rect);
        // A sum over the rectangles, so cells shared by two of them count twice and can tip the
        // choice towards a full refill.
        area += rect.Area();
    }
    for (const std::size_t index : _changed) {
        if (_shapes[index].Valid) fresh.Include(_shapes[index].Cells);
    }

    Vector3 min;
    Vector3 max;
    const bool any = ShapesBounds(min, max);
    const NavCellRect bounds = any ? NavGrid::BoxCells(_settings.CellSize, min, max) : NavCellRect{};
    const NavCellRect gridCells = _grid.Cells();
    // The partial path needs unchanged bounds and at most half the area to redo: with 25600 cells,
    // 12800 still go through it and 12801 do not.
    if (!any || _grid.Empty() || !(bounds == gridCells) || 2 * area > gridCells.Area()) {
        // New bounds (or most of the area to redo): everything again. Cells outside the changed
        // footprints come out as they were, so the record still names only those.
        const bool wasEmpty = _grid.Empty();
        FillAll(min, max, any);
        // No cell-by-cell comparison is made here, so whole rectangles stand in for the exact
        // change. With no enclosing rectangle given, ChangesSince must assume that parts of the
        // area may have been joined. A grid that was or became empty is recorded as a change of
        // everything.
        Record(wasEmpty || _grid.Empty(), {touched, fresh, touched, {}, 0});
        return;
    }

    _grid.BeginRewrite(_dirtyRects);
    // Every walkable over a redone cell fills it again, in slot order as a full build does, so
    // overlapping walkables settle the same height.
    for (const WalkableShape& shape : _shapes) {
        // A cheap test against the rectangle around all dirty ones, before trying each of them.
        if (!shape.Valid || !shape.Cells.Overlaps(touched)) continue;
        for (const NavCellRect& rect : _dirtyRects) {
            if (!shape.Cells.Overlaps(rect)) continue;
            _grid.FillFootprint(shape.Center, shape.AxisX, shape.AxisZ, shape.HalfX, shape.HalfZ,
                                shape.Center.y, rect);
        }
    }
    Record(false, _grid.EndRewrite());
}

void NavMesh::Record(bool everything, const NavGridChange& change) {
    ++_buildCount;
    // The count is raised first, so build 1 goes to entry 1, build 64 to entry 0, and build 65
    // overwrites build 1.
    _records[_buildCount % RecordCount] = {everything, change};
}

NavAreaChange NavMesh::ChangesSince(std::uint64_t build) const {
    NavAreaChange change;
    if (build == _buildCount) return change;
    // Not a build of this mesh (or too long ago to say).
    if (build > _buildCount || _buildCount - build > RecordCount) {
        change.Everything = true;
        return change;
    }
    bool enclosed = true;
    NavCellRect within;
    for (std::uint64_t b = build + 1; b <= _buildCount; ++b) {
        const BuildRecord& record = _records[b % RecordCount];
        if (record.Everything) {
            change.Everything = true;
            return change;
        }
        change.Changed.Include(record.Change.Changed);
        change.Opened.Include(record.Change.Opened);
        change.Closed.Include(record.Change.Closed);
        // Builds that opened nothing say nothing about enclosure. A single opening without an
        // enclosing rectangle leaves OpenedWithin empty for the whole merge, and OpenedDetour then
        // has no meaning.
        if (!record.Change.Opened.Empty()) {
            enclosed = enclosed && !record.Change.OpenedWithin.Empty();
            within.Include(record.Change.OpenedWithin);
            change.OpenedDetour = std::max(change.OpenedDetour, record.Change.OpenedDetour);
        }
    }
    // Several enclosed openings, each saving a little: the agents' test near their bounding
    // rectangle covers them all.
    if (enclosed) change.OpenedWithin = within;
    return change;
}

const NavGrid& NavMesh::Grid() {
    EnsureBuilt();
    // This refers to the mesh's own grid, so later rebuilds show through it.
    return _grid;
}

// ---- Queries -----------------------------------------------------------------------------------

bool NavMesh::SamplePosition(Vector3 point, Vector3& nearest) {
    EnsureBuilt();
    return _grid.Nearest(point, nearest);
}

bool NavMesh::IsWalkable(Vector3 point) {
    EnsureBuilt();
    return _grid.IsWalkable(point);
}

bool NavMesh::SurfaceHeight(Vector3 point, float& height) {
    EnsureBuilt();
    return _grid.HeightAt(point, height);
}

bool NavMesh::LineOfSight(Vector3 from, Vector3 to) {
    EnsureBuilt();
    return _grid.LineOfSight(from, to);
}

bool NavMesh::FindPath(Vector3 from, Vector3 to, NavPath& path) {
    EnsureBuilt();
    path.Status = _grid.FindPath(from, to, path.Corners);
    return path.Status != NavPathStatus::Invalid;
}

// ---- Stepping ----------------------------------------------------------------------------------

void NavMesh::AdvanceTweens(float deltaTime) {
    Step(deltaTime);
}

// Writes only Reach and Push, and reads neither positions nor velocities that it has changed
// itself.
void NavMesh::Avoidance(std::vector<Detail::AgentStep>& states) const {
    const std::size_t count = states.size();
    const float horizon = _settings.AvoidanceTime;
    // How far each agent can get within the horizon, to skip pairs that cannot meet.
    for (Detail::AgentStep& state : states)
        state.Reach = state.Radius + Flat(state.Velocity).Magnitude() * horizon;
    for (std::size_t i = 0; i < count; ++i) {
        Detail::AgentStep& self = states[i];
        // These agents get no push, but they still count as obstacles for the others below.
        if (self.Driven || !self.OnArea || self.Speed <= 0.0f) continue;
        Vector3 push;
        for (std::size_t j = 0; j < count; ++j) {
            if (j == i) continue;
            const Detail::AgentStep& other = states[j];
            float weight = 0.0f;
            if (other.Driven || other.Priority < self.Priority) {
                weight = 1.0f;
            } else if (other.Priority == self.Priority) {
                weight = 0.5f;
            }
            if (weight == 0.0f) continue;
            const float reach = self.Radius + other.Radius + _settings.AvoidanceMargin;
            if (reach <= 0.0f) continue;
            const Vector3 offset = Flat(self.Position - other.Position);
            // Two agents of radius 0.5 and speed 3 with a horizon of 1 have a Reach of 3.5 each;
            // with a margin of 0.1, a pair 7.1 or more apart is skipped.
            const float meet = self.Reach + other.Reach + _settings.AvoidanceMargin;
            if (offset.SqrMagnitude() >= meet * meet) continue;
            const Vector3 closing = Flat(self.Velocity - other.Velocity);
            // Time of closest approach within the horizon.
            const float closingSq = closing.SqrMagnitude();
            float t = 0.0f;
            if (closingSq > 1e-8f && horizon > 0.0f) {
                // The time that minimises the length of offset + closing * t. With offset (-3, 0,
                // 0.5) and closing (6, 0, 0), t = 18 / 36 = 0.5 and apart is (0, 0, 0.5). Agents
                // moving apart give a negative time, clamped to 0, so only a present overlap
                // counts. Nearly equal velocities keep t at 0 and avoid dividing by almost
                // nothing.
                t = std::clamp(-Vector3::Dot(offset, closing) / closingSq, 0.0f, horizon);
            }
            const Vector3 apart = offset + closing * t;
            const float distanceSq = apart.SqrMagnitude();
            if (distanceSq >= reach * reach) continue;
            const float distance = std::sqrt(distanceSq);
            Vector3 away;
            // Below this distance the direction of apart is mostly rounding error, so another one
            // is chosen.
            if (distance > 1e-4f * reach) {
                away = apart / distance;
            } else {
                // Head on (or on top of each other): step to the right of the way it is going.
                Vector3 way = self.Following ? self.Heading : closing.Normalized();
                if (way.SqrMagnitude() == 0.0f) way = offset.Normalized();
                if (way.SqrMagnitude() == 0.0f) {
                    // With neither motion nor offset to go by, the ids break the tie: the two
                    // agents get opposite ways and so separate.
                    way = self.Agent->InstanceId() > other.Agent->InstanceId() ? Vector3::Forward()
                                                                               : Vector3::Back();
                }
                away = {way.z, 0.0f, -way.x};
            }
            // Depth runs from 0 at the edge of reach to 1 at full overlap, and soon from 1 now to
            // 0 at the horizon. Continuing the example with reach 1.1: depth is 0.6 / 1.1 = 0.545
            // and soon is 0.5, so equal priorities add 0.136 along +z. Strength 2 and speed 3 make
            // that a Push of 0.82.
            const float depth = (reach - distance) / reach;
            const float soon = horizon > 0.0f ? 1.0f - t / horizon : 1.0f;
            push += away * (depth * soon * weight);
        }
        self.Push = push * (_settings.AvoidanceStrength * self.Speed);
    }
}

void NavMesh::Step(float deltaTime) {
    // A nested call would resize and overwrite _states while the outer step is still using it, so
    // it returns at once.
    if (_stepping) return;
    _stepping = true;
    EnsureBuilt(true);
    const bool moving = std::isfinite(deltaTime) && deltaTime > 0.0f;
    _states.resize(_agents.size());
    // Every BeginStep must finish before Avoidance, and Avoidance before the first FinishStep;
    // otherwise later agents would react to neighbours that had already moved.
    for (std::size_t i = 0; i < _agents.size(); ++i) {
        _states[i] = {};
        _agents[i]->BeginStep(_states[i], _grid, _buildCount);
    }
    Avoidance(_states);
    for (Detail::AgentStep& state : _states) {
        // With a zero or unusable delta the agents still run both phases, only with a time of 0.
        state.Agent->FinishStep(state, _grid, moving ? deltaTime : 0.0f);
    }
    // Makes the first query after this step compare poses again.
    _posesChecked = false;
    _stepping = false;
}

// ---- Types -------------------------------------------------------------------------------------

void RegisterNavTypes(Scene::TypeRegistry& registry) {
    // Documents refer to the types by these strings, so renaming a class should leave them
    // unchanged.
    registry.Register<NavAgent>("NavAgent");
    registry.Register<NavWalkable>("NavWalkable");
}

} // namespace Engine::Nav
