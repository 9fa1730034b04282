/*
 * Keeps a path of corners over a walkable grid and moves a game object along it in two-phase
 * steps. SetDestination asks the grid for corners, and SetPath stores them with the length left
 * from each. BeginStep reads the transform, renews the path if the grid was rebuilt or the agent
 * displaced, and fills an AgentStep with the wished velocity. FinishStep turns that step and its
 * Push into movement, velocity and rotation; it relies on the settings BeginStep has just checked,
 * so the two must run in that order. Path lengths and velocities lie in the XZ plane, and heights
 * are read from the grid.
 */
#include "engine/nav/NavAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Engine::Nav {

namespace {

using Core::Vector3;

Vector3 Flat(Vector3 v) {
    return {v.x, 0.0f, v.z};
}
// Height does not count: from (0, 0, 0) to (3, 10, 4) is 5.
float FlatDistance(Vector3 a, Vector3 b) {
    return Flat(a - b).Magnitude();
}

// An agent that stops short of its destination stops this much inside the stopping distance, so
// RemainingDistance() <= StoppingDistance holds despite rounding.
constexpr float StopSlack = 1e-4f;
// Corners closer than this count as reached.
constexpr float CornerReached = 1e-4f;

// One bit in _reported per kind of complaint, so a bad setting that is checked at each step is
// logged once and does not flood the log.
enum ReportBit : std::uint16_t {
    BadSpeed = 1 << 0,
    BadAcceleration = 1 << 1,
    BadAngularSpeed = 1 << 2,
    BadStoppingDistance = 1 << 3,
    BadRadius = 1 << 4,
    BadPriority = 1 << 5,
    NoMesh = 1 << 6,
    Inactive = 1 << 7,
};

} // namespace

// Copies the settings and leaves out the path, the velocity and above all _mesh: the destructor
// would otherwise take a copy off a mesh it had not been added to.
NavAgent::NavAgent(const NavAgent& other)
    : Behaviour(other), Speed(other.Speed), Acceleration(other.Acceleration),
      AngularSpeed(other.AngularSpeed), StoppingDistance(other.StoppingDistance), Radius(other.Radius),
      AvoidancePriority(other.AvoidancePriority), UpdateRotation(other.UpdateRotation),
      IsStopped(other.IsStopped), FollowSurfaceHeight(other.FollowSurfaceHeight) {}

// The mesh is handed the agent by reference, so an agent still registered has to leave before its
// memory goes.
NavAgent::~NavAgent() {
    if (_mesh != nullptr) _mesh->RemoveAgent(*this);
}

// Without a NavMesh the agent silently stays unregistered; SetDestination and Warp report that
// when they are called.
void NavAgent::OnEnable() {
    if (NavMesh* mesh = NavMesh::Find(GetRuntime())) mesh->AddAgent(*this);
}

// Path, velocity and a pending SetVelocity are dropped, so that an agent enabled again starts at
// rest.
void NavAgent::OnDisable() {
    if (_mesh != nullptr) _mesh->RemoveAgent(*this);
    ResetPath();
    _velocity = {};
    _hasWritten = false;
}

// ---- Settings ----------------------------------------------------------------------------------

void NavAgent::ReportOnce(std::uint16_t bit, const std::string& text) {
    if ((_reported & bit) != 0) return;
    _reported |= bit;
    Core::Log::Error("NavAgent on '" + Name() + "': " + text, Name());
}

float NavAgent::CheckedValue(float value, const char* field, std::uint16_t bit) {
    // NaN and infinity are refused as well as negatives, since one of them would spread through
    // the step into the transform. The public field keeps what was written: a Speed of -2 acts as
    // 0 but still reads -2.
    if (std::isfinite(value) && value >= 0.0f) return value;
    ReportOnce(bit, std::string(field) + " is " + std::to_string(value) +
                        ", expected a finite number of at least 0; using 0");
    return 0.0f;
}

NavAgent::Checked NavAgent::CheckSettings() {
    Checked c;
    c.Speed = CheckedValue(Speed, "Speed", BadSpeed);
    c.Acceleration = CheckedValue(Acceleration, "Acceleration", BadAcceleration);
    c.AngularSpeed = CheckedValue(AngularSpeed, "AngularSpeed", BadAngularSpeed);
    c.StoppingDistance = CheckedValue(StoppingDistance, "StoppingDistance", BadStoppingDistance);
    c.Radius = CheckedValue(Radius, "Radius", BadRadius);
    // Unlike the fields above, a bad priority goes to the nearest bound, not to 0.
    c.Priority = std::clamp(AvoidancePriority, MinPriority, MaxPriority);
    if (c.Priority != AvoidancePriority) {
        ReportOnce(BadPriority, "AvoidancePriority is " + std::to_string(AvoidancePriority) +
                                    ", expected 0 to 99; using " + std::to_string(c.Priority));
    }
    return c;
}

// ---- Path --------------------------------------------------------------------------------------

void NavAgent::ReservePathBuffers() {
    // Room for most paths from the first one on, so walking from one path to the next does not
    // allocate each time a path is longer than any before (the buffers swap at each path).
    if (_scratch.capacity() < ReservedCorners) _scratch.reserve(ReservedCorners);
    // _scratch and _corners trade places in SetPath, so both of them gain this capacity over the
    // first two paths.
    if (_suffix.capacity() < ReservedCorners) _suffix.reserve(ReservedCorners);
}

// Takes the corners that FindPath left in _scratch and makes them the current path. The backward
// loop sums leg lengths, so _suffix[i] is the way from corner i to the end: corners at XZ (0, 0),
// (3, 4) and (3, 10) give 11, 6 and 0. RemainingFrom then needs one distance and one addition.
void NavAgent::SetPath(NavPathStatus status, std::uint64_t build) {
    _corners.swap(_scratch);
    _suffix.resize(_corners.size());
    float length = 0.0f;
    for (std::size_t i = _corners.size(); i-- > 0;) {
        if (i + 1 < _corners.size()) length += FlatDistance(_corners[i], _corners[i + 1]);
        _suffix[i] = length;
    }
    // The first corner is skipped as the start of the path; a path of a single corner has to aim
    // at that one. This keeps _next a valid index while there are corners.
    _next = _corners.size() > 1 ? 1 : 0;
    _status = status;
    _hasPath = true;
    _builtFrom = build;
    _checkSight = false;
}

// Searches again for the present _target from the given position. If no path is found the old one
// is dropped, as it is known to be outdated; SetDestination, in contrast, keeps it.
bool NavAgent::Plan(NavGrid& grid, Vector3 from, std::uint64_t build) {
    ReservePathBuffers();
    const NavPathStatus status = grid.FindPath(from, _target, _scratch);
    if (status == NavPathStatus::Invalid) {
        ResetPath();
        return false;
    }
    SetPath(status, build);
    return true;
}

bool NavAgent::SetDestination(Vector3 target) {
    if (!target.IsFinite()) {
        Core::Log::Error("NavAgent on '" + Name() + "': SetDestination(" + std::to_string(target.x) + ", " +
                             std::to_string(target.y) + ", " + std::to_string(target.z) +
                             ") is not a finite point; the destination is unchanged",
                         Name());
        return false;
    }
    if (!IsActiveAndEnabled()) {
        ReportOnce(Inactive,
                   "SetDestination on an agent that is not enabled on an active object; it has no path");
        return false;
    }
    if (_mesh == nullptr) {
        ReportOnce(NoMesh, "its Runtime has no NavMesh; SetDestination and Warp do nothing");
        return false;
    }
    // Built before the search, so that the BuildCount stored with the path belongs to the grid
    // that was searched.
    _mesh->EnsureBuilt();
    ReservePathBuffers();
    const NavPathStatus status = _mesh->_grid.FindPath(GetTransform().Position(), target, _scratch);
    // The search wrote to _scratch alone, so an earlier path and its _target are still intact and
    // the agent goes on following them.
    if (status == NavPathStatus::Invalid) return false;
    _target = target;
    SetPath(status, _mesh->BuildCount());
    return true;
}

// X and Z are where the path really ends, which differs from the requested point if that could not
// be reached; Y is the requested one. Without a path it is the agent's own position.
Vector3 NavAgent::Destination() const {
    if (!_hasPath || _corners.empty()) return GetTransform().Position();
    const Vector3 end = _corners.back();
    return {end.x, _target.y, end.z};
}

float NavAgent::RemainingFrom(Vector3 position) const {
    if (!_hasPath || _corners.empty()) return 0.0f;
    // Straight to the next corner, then along the stored lengths: 5 to the corner and 6 beyond it
    // make 11.
    return FlatDistance(position, _corners[_next]) + _suffix[_next];
}

float NavAgent::RemainingDistance() const {
    return RemainingFrom(GetTransform().Position());
}

// Clearing keeps the buffers' capacity for the next path. _target stays but has no effect while
// _hasPath is false.
void NavAgent::ResetPath() {
    _hasPath = false;
    _corners.clear();
    _suffix.clear();
    _next = 0;
    _status = NavPathStatus::Invalid;
    _checkSight = false;
}

namespace {

// An XZ box of world units.
struct Box {
    float X0 = 0.0f;
    float Z0 = 0.0f;
    float X1 = 0.0f;
    float Z1 = 0.0f;

    // The cells of `rect`, grown by `margin`.
    static Box Of(const NavCellRect& rect, float cellSize, float margin) {
        // X1 and Z1 name the last cell inside the rectangle, hence the + 1 for its far edge: cells
        // 2 to 3 of size 0.5 span 1.0 to 2.0 before the margin.
        return {static_cast<float>(rect.X0) * cellSize - margin,
                static_cast<float>(rect.Z0) * cellSize - margin,
                static_cast<float>(rect.X1 + 1) * cellSize + margin,
                static_cast<float>(rect.Z1 + 1) * cellSize + margin};
    }
    // Zero inside the box or on its edge, otherwise the distance to the nearest edge or corner:
    // for a box from 0 to 2 on both axes, the point (5, 6) gives hypot(3, 4) = 5.
    float Distance(Vector3 p) const {
        const float dx = std::max({X0 - p.x, 0.0f, p.x - X1});
        const float dz = std::max({Z0 - p.z, 0.0f, p.z - Z1});
        return std::hypot(dx, dz);
    }
    // Whether the segment a-b (XZ) touches the box.
    bool Meets(Vector3 a, Vector3 b) const {
        // t0 to t1 is the part of the segment still inside the box, clipped one axis after the
        // other. From (0, 1) to (4, 1) against a box from 1 to 2 on both axes, X leaves 0.25 to
        // 0.5 and Z removes nothing, so they meet.
        float t0 = 0.0f;
        float t1 = 1.0f;
        const float from[2] = {a.x, a.z};
        const float delta[2] = {b.x - a.x, b.z - a.z};
        const float lo[2] = {X0, Z0};
        const float hi[2] = {X1, Z1};
        for (int axis = 0; axis < 2; ++axis) {
            // A segment parallel to this axis' edges has no crossing to divide for: it lies
            // between them throughout or misses the box.
            if (delta[axis] == 0.0f) {
                if (from[axis] < lo[axis] || from[axis] > hi[axis]) return false;
                continue;
            }
            float enter = (lo[axis] - from[axis]) / delta[axis];
            float leave = (hi[axis] - from[axis]) / delta[axis];
            // A segment running in the negative direction meets the high edge first.
            if (enter > leave) std::swap(enter, leave);
            t0 = std::max(t0, enter);
            t1 = std::min(t1, leave);
            if (t0 > t1) return false;
        }
        return true;
    }
};

} // namespace

// Decides what a grid change means for the path without altering it; BeginStep acts on the answer.
// Closed cells are looked at first because they can make the path impassable, opened ones next
// because they can merely offer a shorter way, and heights last because they matter only for a
// path that is kept.
NavAgent::PathCheck NavAgent::Check(const NavAreaChange& change, Vector3 position, float cellSize) const {
    if (change.Everything) return PathCheck::Replan;
    if (change.Changed.Empty()) return PathCheck::Keep;
    if (_corners.empty()) return PathCheck::Replan;
    if (!change.Closed.Empty()) {
        // Grown a little, so a segment along a cell's edge or through its corner counts as
        // crossing it (the sight test along a path needs the cells at a corner it passes through).
        const Box closed = Box::Of(change.Closed, cellSize, cellSize * 1e-2f);
        if (closed.Distance(_target) == 0.0f) return PathCheck::Replan;
        Vector3 from = position;
        // Starts at the agent and the next corner, so cells closed on the stretch already walked
        // do not force a new path.
        for (std::size_t i = _next; i < _corners.size(); ++i) {
            if (closed.Meets(from, _corners[i])) return PathCheck::Replan;
            from = _corners[i];
        }
    }
    if (!change.Opened.Empty()) {
        // An unreachable destination may have become reachable.
        if (_status != NavPathStatus::Complete) return PathCheck::Replan;
        const Box opened = Box::Of(change.Opened, cellSize, 0.0f);
        const Vector3 end = _corners.back();
        // A way through the opened cells is at least as long as the straight lines to them and on
        // to the end; only one shorter than what is left of the path is worth a new path (a cell
        // of slack, as paths are pulled tight between cell centres).
        // A destination off the area whose nearest walkable point may now be in the opened cells.
        if (opened.Distance(_target) < FlatDistance(_target, end) + cellSize) return PathCheck::Replan;
        // With the opened cells 3 from the agent and 4 from the end, a way through them is at
        // least 7; at cell size 1 and 10 left to walk, 7 < 11 keeps it in question.
        const float lowest = opened.Distance(position) + opened.Distance(end);
        if (lowest < RemainingFrom(position) + cellSize) {
            // A gap closed (a bridge): any way may be shorter now.
            if (change.OpenedWithin.Empty()) return PathCheck::Replan;
            // A hole filled where the ground ran round it saves at most the walk round it. A path
            // passing within half that of it may well cut across; one further away keeps its way
            // (at most that walk longer than the best way now).
            const float saving = static_cast<float>(change.OpenedDetour) * cellSize;
            // With an OpenedDetour of 6 and cells of 0.5, saving is 3 and the box grows by 1.5 +
            // 0.5 = 2 on each side.
            const Box near = Box::Of(change.OpenedWithin, cellSize, 0.5f * saving + cellSize);
            Vector3 from = position;
            for (std::size_t i = _next; i < _corners.size(); ++i) {
                if (near.Meets(from, _corners[i])) return PathCheck::Replan;
                from = _corners[i];
            }
        }
    }
    // The way is as good as before; corners on cells that changed height take the new height.
    const Box changed = Box::Of(change.Changed, cellSize, 0.0f);
    for (const Vector3& corner : _corners) {
        if (changed.Distance(corner) == 0.0f) return PathCheck::Heights;
    }
    return PathCheck::Keep;
}

// ---- Motion ------------------------------------------------------------------------------------

void NavAgent::SetVelocity(Vector3 velocity) {
    if (!velocity.IsFinite()) {
        Core::Log::Error("NavAgent on '" + Name() + "': SetVelocity(" + std::to_string(velocity.x) + ", " +
                             std::to_string(velocity.y) + ", " + std::to_string(velocity.z) +
                             ") is not a finite vector; the velocity is unchanged",
                         Name());
        return;
    }
    // Stands in for path following during one step, as FinishStep clears _hasWritten; a game that
    // steers the agent itself has to call this again for the next step. _velocity is set too, so
    // that it shows the new value before that step.
    _written = Flat(velocity);
    _velocity = _written;
    _hasWritten = true;
}

bool NavAgent::Warp(Vector3 position) {
    if (_mesh == nullptr || !position.IsFinite()) {
        if (_mesh == nullptr)
            ReportOnce(NoMesh, "its Runtime has no NavMesh; SetDestination and Warp do nothing");
        return false;
    }
    _mesh->EnsureBuilt();
    Vector3 placed;
    // With no walkable point to be found, the agent keeps its place and its path.
    if (!_mesh->_grid.Nearest(position, placed)) return false;
    GetTransform().SetPosition(placed);
    ResetPath();
    _velocity = {};
    _hasWritten = false;
    // Recorded as if a step had ended here, so that the next BeginStep does not take the jump for
    // a displacement from outside.
    _lastPosition = placed;
    _stepped = true;
    return true;
}

// Moves up to distance along the corners, advancing _next on the way, so a long step can round
// several corners. Needs a path with corners; arrived tells the caller that the stopping point
// falls within this step.
Vector3 NavAgent::WalkPath(const NavGrid& grid, Vector3 position, float distance, float stoppingDistance,
                           bool& arrived) {
    const float toStop = RemainingFrom(position) - stoppingDistance;
    arrived = distance >= toStop;
    // With 10 left, a stopping distance of 2 and a step of 9, the way is cut to 8.0001, leaving
    // 1.9999. With a stopping distance of 0 the slack is 0 as well, so the end is not overrun.
    if (arrived) distance = toStop + std::min(StopSlack, stoppingDistance);
    Vector3 p = position;
    while (distance > 0.0f) {
        const Vector3 corner = _corners[_next];
        const float leg = FlatDistance(p, corner);
        if (distance < leg) {
            p = grid.Move(p, Flat(corner - p) * (distance / leg));
            break;
        }
        p = grid.Move(p, Flat(corner - p));
        distance -= leg;
        // _next stays on the last corner, because RemainingFrom goes on using it as an index.
        if (_next + 1 >= _corners.size()) break;
        ++_next;
    }
    // Set exactly on the end, as the moves before it may leave a rounding error.
    if (arrived && stoppingDistance <= 0.0f) {
        p.x = _corners.back().x;
        p.z = _corners.back().z;
    }
    return p;
}

// Describes what the agent wants to do in this step. Where it returns before setting Driven or
// Following, FinishStep treats the agent as idle: it slows down and yields to Push.
void NavAgent::BeginStep(Detail::AgentStep& step, NavGrid& grid, std::uint64_t build) {
    _checked = CheckSettings();
    step.Agent = this;
    step.Speed = _checked.Speed;
    step.Radius = _checked.Radius;
    step.Priority = _checked.Priority;
    Scene::Transform& transform = GetTransform();
    Vector3 position = transform.Position();
    step.Position = position;
    // Without a walkable cell OnArea is not set, and FinishStep then leaves the transform alone.
    if (grid.WalkableCount() == 0) return;
    step.OnArea = true;
    if (!grid.IsWalkable(position)) {
        Vector3 placed;
        // The result is not checked; this relies on the walkable cell found to exist just above.
        grid.Nearest(position, placed);
        position = placed;
        transform.SetPosition(position);
        _checkSight = true;
    } else if (_stepped && (position.x != _lastPosition.x || position.z != _lastPosition.z)) {
        // Something other than this agent has moved the object since the last step, so the next
        // corner may no longer be in a straight line of sight. A change of height alone does not
        // count.
        _checkSight = true;
    }
    step.Position = position;
    step.Velocity = _hasWritten ? _written : _velocity;
    // A written velocity wins over the path and IsStopped. Returning here leaves _builtFrom as it
    // was, so grid changes made meanwhile are still examined once the agent follows its path
    // again.
    if (_hasWritten) {
        step.Driven = true;
        step.Desired = _written;
        return;
    }
    if (!_hasPath || IsStopped) return;
    if (_builtFrom != build) {
        const PathCheck check = Check(_mesh->ChangesSince(_builtFrom), position, grid.CellSize());
        if (check == PathCheck::Replan) {
            if (!Plan(grid, position, build)) return;
        } else {
            if (check == PathCheck::Heights) {
                for (Vector3& corner : _corners) {
                    float height = 0.0f;
                    if (grid.HeightAt(corner, height)) corner.y = height;
                }
            }
            // The kept path now counts as valid for this build, so the same change is not examined
            // again at the next step.
            _builtFrom = build;
        }
    }
    // Passes over corners the agent already stands on, which would give no usable heading. The
    // last corner is not passed over, so _next stays valid.
    while (_next + 1 < _corners.size() && FlatDistance(position, _corners[_next]) < CornerReached)
        ++_next;
    // Tested before the line of sight, so that an agent resting within its stopping distance is
    // not sent off on a new path.
    if (RemainingFrom(position) <= _checked.StoppingDistance) return;
    if (_checkSight) {
        _checkSight = false;
        if (!grid.LineOfSight(position, _corners[_next]) && !Plan(grid, position, build)) return;
    }
    // Measured again, because Plan may just have replaced the corners.
    const float toStop = RemainingFrom(position) - _checked.StoppingDistance;
    if (toStop <= 0.0f) return;
    const Vector3 heading = Flat(_corners[_next] - position).Normalized();
    if (heading.SqrMagnitude() == 0.0f) return;
    // The square root below is the highest speed from which Acceleration can still stop in time:
    // with Acceleration 8 and 1 unit left it is sqrt(16) = 4. An Acceleration of 0 means no limit,
    // so full speed is kept up to the stopping point.
    float speed = _checked.Speed;
    // Brake so as to come to rest at the stopping point.
    if (_checked.Acceleration > 0.0f)
        speed = std::min(speed, std::sqrt(2.0f * _checked.Acceleration * toStop));
    step.Following = true;
    step.Heading = heading;
    step.Desired = heading * speed;
}

void NavAgent::FinishStep(Detail::AgentStep& step, const NavGrid& grid, float deltaTime) {
    if (!step.OnArea) {
        _velocity = _hasWritten ? _written : Vector3{};
        _hasWritten = false;
        return;
    }
    Scene::Transform& transform = GetTransform();
    const Vector3 start = step.Position;
    Vector3 velocity;
    Vector3 end = start;
    // A written velocity is used as given: Speed, Acceleration and Push do not apply, but
    // grid.Move still has the last word on where the agent ends up.
    if (step.Driven) {
        velocity = _written;
        _hasWritten = false;
        end = grid.Move(start, velocity * deltaTime);
        if (_hasPath) _checkSight = true;
    } else if (step.Following) {
        const float wanted = step.Desired.Magnitude();
        const float speed =
            _checked.Acceleration > 0.0f
                ? Core::Mathf::MoveTowards(_velocity.Magnitude(), wanted, _checked.Acceleration * deltaTime)
                : wanted;
        // Push may turn the agent but not take it above its Speed. The result is split: with
        // heading (1, 0) and velocity (3, 4) in XZ, 3 goes along the path through WalkPath and 4
        // sideways as a move of its own.
        velocity = Vector3::ClampMagnitude(step.Heading * speed + step.Push, step.Speed);
        const float along = Vector3::Dot(velocity, step.Heading);
        const Vector3 lateral = velocity - step.Heading * along;
        if (along > 0.0f) {
            bool arrived = false;
            end = WalkPath(grid, start, along * deltaTime, _checked.StoppingDistance, arrived);
            if (arrived) {
                // The sideways part is dropped on arrival, so the agent rests at the stopping
                // point with no velocity left.
                velocity = {};
            } else if (lateral.SqrMagnitude() > 1e-10f) {
                // Sideways movement leaves the line to the next corner, so the next step has to
                // test the sight again.
                end = grid.Move(end, lateral * deltaTime);
                _checkSight = true;
            }
        } else {
            // Push has cancelled or reversed the progress, so the agent moves freely and _next
            // stays where it is.
            end = grid.Move(start, velocity * deltaTime);
            _checkSight = true;
        }
    } else {
        // An idle agent gives way to Push; without one its wanted velocity is zero and it slows
        // down at Acceleration.
        const Vector3 wanted = Vector3::ClampMagnitude(step.Push, step.Speed);
        velocity = _checked.Acceleration > 0.0f
                       ? Vector3::MoveTowards(_velocity, wanted, _checked.Acceleration * deltaTime)
                       : wanted;
        end = grid.Move(start, velocity * deltaTime);
        if (_hasPath && (end.x != start.x || end.z != start.z)) _checkSight = true;
    }
    _velocity = velocity;

    // Without FollowSurfaceHeight, or where the grid knows no height, the object keeps its own Y.
    Vector3 placed{end.x, transform.Position().y, end.z};
    if (FollowSurfaceHeight) {
        float height = 0.0f;
        if (grid.HeightAt(placed, height)) placed.y = height;
    }
    const Vector3 current = transform.Position();
    // An agent at rest leaves its transform unwritten.
    if (placed.x != current.x || placed.y != current.y || placed.z != current.z)
        transform.SetPosition(placed);
    // Below a speed of 1e-4 the direction is mostly rounding, so the agent keeps its facing.
    // Otherwise it turns by at most AngularSpeed times the step: 120 over 0.05 s allows 6.
    if (UpdateRotation && deltaTime > 0.0f && velocity.SqrMagnitude() > 1e-8f) {
        const Core::Quaternion facing = Core::Quaternion::LookRotation(velocity.Normalized(), Vector3::Up());
        transform.SetRotation(
            Core::Quaternion::RotateTowards(transform.Rotation(), facing, _checked.AngularSpeed * deltaTime));
    }
    // The next BeginStep compares the transform with this point to notice a displacement from
    // outside.
    _lastPosition = placed;
    _stepped = true;
}

} // namespace Engine::Nav
