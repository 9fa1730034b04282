#pragma once
// NavAgent: moves its object over the walkable area of its Runtime's NavMesh.
//
//   auto& agent = bot.AddComponent<NavAgent>();
//   agent.Speed = 4.0f;
//   agent.StoppingDistance = 0.5f;
//   if (agent.SetDestination(target)) { ... }          // the path is found at once
//   if (agent.RemainingDistance() <= agent.StoppingDistance) { ... }   // arrived
//   player.SetVelocity({5.0f, 0.0f, 0.0f});            // drives it directly for this frame
//
// The agent joins its Runtime's NavMesh when enabled on an active object (or when the mesh is made)
// and leaves it when disabled, deactivated or destroyed (dropping its path and velocity). Without a
// mesh it does nothing, and SetDestination and Warp return false.
//
// When it moves: once per frame in frame step 6, after every Update (see NavMesh.h).
//
// What nav does to y: nothing. Agents move on the XZ plane only; their transform's y stays as the
// game leaves it (so the waves can bob characters and the grounding can lift them). Distances,
// velocities, the speed and the path are measured on XZ; the y of a velocity is ignored. Two
// exceptions, both on request: Warp sets y to the value given, and FollowSurfaceHeight (off by
// default) sets y to the surface height under the agent after each move (tiles lie at y = 0).
//
// The area: the agent's centre stays on walkable cells (Radius is used for avoidance only). An
// agent found off the area when it steps (placed there, or the walkable under it went away) is
// first moved to the nearest walkable point. Moves stop at the area's edge and slide along it. On
// an empty area (no walkable cell) agents do not move.
//
// Movement each step, in this order of precedence:
//   - A velocity written since the last step (SetVelocity) moves the agent by velocity × dt, with
//     no acceleration, speed limit or avoidance; Velocity() reads it back. The path is kept, and is
//     found again at the next step that follows it if its next corner is no longer in sight.
//   - Otherwise, with a path, not IsStopped and more than StoppingDistance to go: it walks along
//     the path's legs at up to Speed, its speed changing by at most Acceleration × dt (turns at
//     corners are not slowed), braking so as to stop at StoppingDistance from the end. Avoidance
//     pushes add to that velocity (the sum is limited to Speed) and may take it off the legs, after
//     which it heads for the next corner again (or finds a new path if that is out of sight).
//     Reaching the stopping point it stops there exactly (velocity zero); the path stays.
//   - Otherwise it brakes to a stand (at Acceleration) and still gets avoidance pushes.
// With UpdateRotation, the transform turns towards facing its direction of travel, upright, at up
// to AngularSpeed degrees per second. Code that turns the object itself sets it false.
//
// Bad settings (negative or non-finite speeds and distances, a priority outside 0..99) are used
// clamped, with one error per agent naming the field.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/nav/NavGrid.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace Engine::Nav {

class NavAgent;
class NavGrid;
class NavMesh;
struct NavAreaChange;

namespace Detail {
// One agent's part of a NavMesh step.
struct AgentStep {
    NavAgent* Agent = nullptr;
    Core::Vector3 Position;
    Core::Vector3 Desired;  // velocity it wants along its path (zero when not following it)
    Core::Vector3 Push;     // avoidance, units per second
    Core::Vector3 Heading;  // unit direction along its path, when Following
    Core::Vector3 Velocity; // at the start of the step (as written, when Driven)
    float Speed = 0.0f;
    float Radius = 0.0f;
    float Reach = 0.0f; // radius plus the distance it covers within the avoidance horizon
    int Priority = 0;
    bool Driven = false;    // moved by a written velocity
    bool Following = false; // walking its path
    bool OnArea = false;
};
} // namespace Detail

class NavAgent final : public Scene::Behaviour {
public:
    using Vector3 = Core::Vector3;

    static constexpr int MinPriority = 0;
    static constexpr int MaxPriority = 99;

    // ---- Settings (document fields) ----
    // Top speed along a path, world units per second.
    float Speed = 3.5f;
    // Largest change of velocity along a path, units per second²; 0 changes it at once.
    float Acceleration = 8.0f;
    // Turning rate with UpdateRotation, degrees per second.
    float AngularSpeed = 120.0f;
    // The agent stops this far (along the path) from its destination.
    float StoppingDistance = 0.0f;
    // For avoidance only, world units.
    float Radius = 0.5f;
    // 0..99; the higher number gives way to the lower.
    int AvoidancePriority = 50;
    // Turn the transform towards the direction of travel.
    bool UpdateRotation = true;
    // Hold position: the path is kept but not followed (a written velocity still moves it).
    bool IsStopped = false;
    // Set y to the surface height under the agent after each move (off: nav never writes y).
    bool FollowSurfaceHeight = false;

    NavAgent() = default;
    // A clone has the same settings and no path, velocity or mesh of its own yet.
    NavAgent(const NavAgent& other);
    ~NavAgent() override;

    // ---- Destination and path ----
    // Finds a path from the agent's position to `target` at once (see NavMesh::FindPath): a target
    // off the area is replaced by the nearest walkable point, an unreachable one by the reachable
    // point nearest to it (PathStatus() Partial). True when the agent now has a path. False, with
    // the previous path kept, when the agent is not enabled on an active object, its Runtime has
    // no NavMesh, the area is empty or the target is not finite.
    bool SetDestination(Vector3 target);
    // The end of the path (on the area, y as given to SetDestination); the agent's own position
    // when it has no path.
    Vector3 Destination() const;
    // Distance left along the path on the XZ plane, from the agent's position through the corners
    // still ahead. 0 without a path (nothing left to walk): so "RemainingDistance() <=
    // StoppingDistance" holds both when arrived and when there is nowhere to go.
    float RemainingDistance() const;
    bool HasPath() const { return _hasPath; }
    // Paths are found at once: never pending.
    bool PathPending() const { return false; }
    NavPathStatus PathStatus() const { return _hasPath ? _status : NavPathStatus::Invalid; }
    // The path's corners, start first (empty without a path).
    std::span<const Vector3> PathCorners() const { return _corners; }
    // Drops the path; the agent brakes to a stand.
    void ResetPath();

    // ---- Motion ----
    // Horizontal velocity of the last step (or as written), units per second; y is 0.
    Vector3 Velocity() const { return _velocity; }
    // Drives the agent by `velocity` (y ignored) at the next step, then returns to its path.
    // Non-finite values are refused with an error.
    void SetVelocity(Vector3 velocity);
    // Moves the agent at once to `position` (x and z moved to the nearest walkable point, y as
    // given), drops its path and stops it. False (nothing moved) without a mesh, with an empty
    // area or a position that is not finite.
    bool Warp(Vector3 position);

    // The mesh it is on: null while disabled or inactive, or when its Runtime has none.
    NavMesh* Mesh() const { return _mesh; }

    static void Describe(Scene::TypeDesc<NavAgent>& d) {
        d.Field("Speed", &NavAgent::Speed)
            .Field("Acceleration", &NavAgent::Acceleration)
            .Field("AngularSpeed", &NavAgent::AngularSpeed)
            .Field("StoppingDistance", &NavAgent::StoppingDistance)
            .Field("Radius", &NavAgent::Radius)
            .Field("AvoidancePriority", &NavAgent::AvoidancePriority)
            .Field("UpdateRotation", &NavAgent::UpdateRotation)
            .Field("IsStopped", &NavAgent::IsStopped)
            .Field("FollowSurfaceHeight", &NavAgent::FollowSurfaceHeight);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMesh;

    // Settings as used this step, after clamping.
    struct Checked {
        float Speed = 0.0f;
        float Acceleration = 0.0f;
        float AngularSpeed = 0.0f;
        float StoppingDistance = 0.0f;
        float Radius = 0.0f;
        int Priority = 0;
    };
    Checked CheckSettings();
    float CheckedValue(float value, const char* field, std::uint16_t bit);
    Checked _checked;
    // Plans from `from` to _target; false leaves the agent without a path.
    bool Plan(NavGrid& grid, Vector3 from, std::uint64_t build);
    void SetPath(NavPathStatus status, std::uint64_t build);
    static constexpr std::size_t ReservedCorners = 32;
    void ReservePathBuffers();
    float RemainingFrom(Vector3 position) const;
    // What `change` means for the path from `position`: a new path when it closes cells on what
    // is left of it or under the destination, or opens cells that could give a shorter path or a
    // nearer end; new heights when it only raised or lowered cells under its corners.
    enum class PathCheck : std::uint8_t { Keep, Heights, Replan };
    PathCheck Check(const NavAreaChange& change, Vector3 position, float cellSize) const;
    // Walks `distance` along the path from `position`; `arrived` when it reached the stopping point.
    Vector3 WalkPath(const NavGrid& grid, Vector3 position, float distance, float stoppingDistance,
                     bool& arrived);
    // The two halves of NavMesh::Step: before avoidance (where it is, what it wants), after it (move).
    void BeginStep(Detail::AgentStep& step, NavGrid& grid, std::uint64_t build);
    void FinishStep(Detail::AgentStep& step, const NavGrid& grid, float deltaTime);
    void ReportOnce(std::uint16_t bit, const std::string& text);

    NavMesh* _mesh = nullptr;
    std::size_t _slot = 0; // index in the mesh's agent list

    std::vector<Vector3> _corners;
    std::vector<Vector3> _scratch; // the path being found
    std::vector<float> _suffix;    // path length from corner i to the end
    std::size_t _next = 0;         // corner being walked to
    Vector3 _target;               // as given to SetDestination
    Vector3 _velocity;
    Vector3 _written;             // from SetVelocity, used at the next step
    Vector3 _lastPosition;        // where the last step left the transform (XZ)
    std::uint64_t _builtFrom = 0; // the mesh build the path was planned on or last checked against
    NavPathStatus _status = NavPathStatus::Invalid;
    bool _hasPath = false;
    bool _hasWritten = false;
    bool _stepped = false;       // _lastPosition is valid
    bool _checkSight = false;    // moved by something else: make sure the next corner is in sight
    std::uint16_t _reported = 0; // one bit per problem already reported
};

} // namespace Engine::Nav
