#pragma once
// NavMesh: the walkable area of one Runtime and the agents moving on it.
//
//   Engine::Scene::Runtime runtime;
//   Engine::Nav::NavMesh nav(runtime);          // registers itself on the runtime
//   tile.AddComponent<NavWalkable>();           // 1 x 1 footprint around the tile's position
//   auto& agent = bot.AddComponent<NavAgent>();
//   agent.SetDestination({4, 0, 7});
//   auto* found = NavMesh::Find(runtime);       // from a component: Find(GetRuntime())
//
// Building. The area is a NavGrid (see NavGrid.h) rasterised from every NavWalkable that is
// enabled on an object active in hierarchy. It is rebuilt lazily, before the next query or agent
// step, when that set changes (a walkable enabled, disabled, destroyed, its Size changed, its
// object moved, turned or scaled) or the cell size changes. Joining and leaving are seen at once.
// Moves and Size changes are found by comparing each walkable's world matrix and Size with the
// ones it was built from, a pass over the walkables (about 10 ns each) made at every step and at
// the first query after each step: a walkable moved in the same frame after a query has run is
// seen by the next step (agents re-plan there) and the next frame's queries; call Rebuild() to
// have it seen by the queries at once. A rebuild rasterises everything again: its cost grows with
// the number of cells covered (about 0.14 ms for 40 x 40 tiles of 16 cells).
//
// Stepping. Frame step 6 (AdvanceTweens, after every behaviour's Update, before routines and
// LateUpdate) moves every agent once by the frame's scaled delta time: a destination or velocity
// set in Update takes effect in the same frame; cameras in LateUpdate and game systems in the next
// frame's Update read the new positions. Agents never touch y (see NavAgent.h).
//
// Avoidance. Each pair of agents is projected forward along their current velocities for up to
// Settings().AvoidanceTime seconds; if at their closest approach in that time they come nearer
// than the sum of their radii plus Settings().AvoidanceMargin, the one that gives way gets a push
// added to its velocity, away from the other's position at that moment, stronger the deeper and
// the sooner the overlap (agents already overlapping are pushed straight apart). Exactly in line,
// it steps to its right. The agent with the higher AvoidancePriority number gives way to the
// lower one, equal numbers share the push; an agent driven by a written velocity never yields and
// every other agent gives way to it. All of it is computed from the positions and velocities at
// the start of the step, so the order of agents does not matter. Cost: O(agents²) checks a step.
//
// Precondition: make the mesh after its Runtime and destroy it before; one per Runtime (a second
// one logs an error and stays unregistered: it steps only when Step is called).

#include <cstdint>
#include <vector>

#include "engine/core/Matrix4.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavGrid.h"
#include "engine/nav/NavWalkable.h"
#include "engine/scene/FrameService.h"

namespace Engine::Scene {
class Runtime;
class Transform;
class TypeRegistry;
} // namespace Engine::Scene

namespace Engine::Nav {

struct NavMeshSettings {
    // Edge of a grid cell in world units (at least NavGrid::MinCellSize).
    float CellSize = 0.25f;
    // Gap kept between the radii of two agents, world units.
    float AvoidanceMargin = 0.1f;
    // Push at full overlap, in multiples of the yielding agent's Speed (before the clamp to Speed).
    float AvoidanceStrength = 2.0f;
    // How far ahead agents look for a coming overlap, seconds.
    float AvoidanceTime = 1.0f;
};

struct NavPath {
    // Start first, end last; y is the surface height under each corner.
    std::vector<Core::Vector3> Corners;
    NavPathStatus Status = NavPathStatus::Invalid;

    // Sum of the corner-to-corner distances on the XZ plane.
    float Length() const;
};

class NavMesh final : public Scene::IFrameService {
public:
    using Vector3 = Core::Vector3;

    // Registers itself on `runtime` (as the NavMesh service and as a frame service) and takes in
    // the walkables and agents already enabled there.
    explicit NavMesh(Scene::Runtime& runtime, NavMeshSettings settings = {});
    ~NavMesh() override;
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The mesh registered on `runtime`, or null.
    static NavMesh* Find(Scene::Runtime& runtime);

    const NavMeshSettings& Settings() const { return _settings; }
    // Out-of-range values are clamped with an error; a new cell size rebuilds the area lazily.
    void SetSettings(const NavMeshSettings& settings);

    // ---- Queries (each rebuilds the area first if the walkables changed) ----
    // The walkable point nearest to `point` on the XZ plane, y kept from `point`. False when the
    // area is empty or the point is not finite.
    bool SamplePosition(Vector3 point, Vector3& nearest);
    bool IsWalkable(Vector3 point);
    // Height of the walkable surface under the point (the highest walkable object covering it);
    // false off the area.
    bool SurfaceHeight(Vector3 point, float& height);
    // Whether the straight segment between two points stays on the area.
    bool LineOfSight(Vector3 from, Vector3 to);
    // A path from `from` to `to`, both moved to their nearest walkable points first. False (and
    // an empty, Invalid path) when the area is empty or a point is not finite; a destination that
    // cannot be reached gives a Partial path to the reachable point nearest to it (returns true).
    bool FindPath(Vector3 from, Vector3 to, NavPath& path);

    // The area as of now (rebuilt first if needed).
    const NavGrid& Grid();
    // Rebuilds now, whether or not anything changed.
    void Rebuild();
    // Number of rebuilds so far; agents re-plan their paths after each.
    std::uint64_t BuildCount() const { return _buildCount; }

    // ---- Frame ----
    // Frame step 6: Step(deltaTime).
    void AdvanceTweens(float deltaTime) override;
    // Moves every agent by deltaTime scaled seconds (negative or non-finite: nothing moves).
    void Step(float deltaTime);

    std::size_t AgentCount() const { return _agents.size(); }
    std::size_t WalkableCount() const { return _walkables.size(); }
    Scene::Runtime& GetRuntime() const { return _runtime; }

private:
    friend class NavAgent;
    friend class NavWalkable;

    void AddAgent(NavAgent& agent);
    void RemoveAgent(NavAgent& agent);
    void AddWalkable(NavWalkable& walkable);
    void RemoveWalkable(NavWalkable& walkable);
    void MarkDirty() { _dirty = true; }
    // Rebuilds when the walkable set, a walkable's pose or size, or the cell size changed. Poses
    // are compared when `checkPoses` or when no check has run since the last step.
    void EnsureBuilt(bool checkPoses = false);
    void Build();
    void Avoidance(std::vector<Detail::AgentStep>& states) const;

    Scene::Runtime& _runtime;
    NavMeshSettings _settings;
    NavGrid _grid;
    std::vector<NavAgent*> _agents;
    // What the area was last built from, side by side so the check for moves streams through it.
    struct WalkableSlot {
        NavWalkable* Walkable = nullptr;
        const Scene::Transform* Transform = nullptr;
        Core::Matrix4 Built;
        Core::Vector2 BuiltSize;
    };
    std::vector<WalkableSlot> _walkables;
    std::vector<Detail::AgentStep> _states;
    float _builtCellSize = 0.0f;
    std::uint64_t _buildCount = 0;
    bool _dirty = true;
    bool _posesChecked = false; // since the last step
    bool _registered = false;
    bool _stepping = false;
};

// Names NavAgent and NavWalkable for documents.
void RegisterNavTypes(Scene::TypeRegistry& registry);

} // namespace Engine::Nav
