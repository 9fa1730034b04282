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
// ones it was built from, a pass over the walkables (a few ns each) made at every step and at
// the first query after each step: a walkable moved in the same frame after a query has run is
// seen by the next step (agents check their paths there) and the next frame's queries; call Rebuild() to
// have it seen by the queries at once.
//
// A rebuild redoes only the cells the changed walkables covered before and cover now, each
// refilled from every walkable over it, as long as the area keeps its bounds (cost: the cells of
// the changed footprints, a few µs for a moving tile). It rasterises everything again (cost grows
// with the cells covered, about 0.1 ms for 40 x 40 tiles of 16 cells) when the bounds grow or
// shrink, the cell size changes, the changed cells are a large part of the area, on Rebuild(), or
// always with Settings().PartialRebuilds off. Either way the grid is the same, cell for cell.
//
// Re-planning. After a rebuild an agent re-plans at its next step only when the change can matter
// to it (see ChangesSince): cells closed on what is left of its path or under its destination;
// cells opened that may join parts of the area that were apart, or that give a nearer end to an
// unreachable or off-area destination; or a hole filled close to its path (a filled hole saves at
// most the walk round it, so a path further away than half that keeps its way). Other agents
// keep their paths; corners on cells that only changed height take the new height, as a new path
// would have them.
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
    // Rebuild only the cells that changed (see Building above); off rebuilds the whole area on any
    // change and has every agent re-plan (for comparisons; the grid comes out the same).
    bool PartialRebuilds = true;
    // Gap kept between the radii of two agents, world units.
    float AvoidanceMargin = 0.1f;
    // Push at full overlap, in multiples of the yielding agent's Speed (before the clamp to Speed).
    float AvoidanceStrength = 2.0f;
    // How far ahead agents look for a coming overlap, seconds.
    float AvoidanceTime = 1.0f;
};

// What may have changed in the area since a build (see NavMesh::ChangesSince). Rectangles are in
// world cells of the current cell size and err on the large side.
struct NavAreaChange {
    // Anything may have changed: the cell size, a Rebuild(), PartialRebuilds off, or more builds
    // since than the mesh keeps a record of.
    bool Everything = false;
    // Bounding rectangle of the cells whose walkability or height changed (empty: none).
    NavCellRect Changed;
    // Bounding rectangles of the cells that became walkable and of those that became blocked
    // (both inside Changed; the rest of Changed only changed height).
    NavCellRect Opened;
    NavCellRect Closed;
    // Holds Opened, with a way round it before that is at most OpenedDetour cells long (see
    // NavGridChange::OpenedWithin); empty when the openings may have joined parts of the area
    // that were apart.
    NavCellRect OpenedWithin;
    int OpenedDetour = 0;

    bool Any() const { return Everything || !Changed.Empty(); }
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
    // Rebuilds the whole area now, whether or not anything changed; every agent re-plans.
    void Rebuild();
    // Number of rebuilds so far, whole or partial.
    std::uint64_t BuildCount() const { return _buildCount; }
    // What the rebuilds after build number `build` (a BuildCount() value) changed, merged; nothing
    // for the current one, Everything for a number this mesh has not reached. Reads the record
    // only: it does not look for moved walkables (queries and steps do).
    NavAreaChange ChangesSince(std::uint64_t build) const;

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
    // Everything from scratch; every agent re-plans.
    void Build();
    // The walkables in _changed and the footprints in _removed changed.
    void Update();
    // Resets the grid to the XZ box [min, max] (empty unless `any`) and fills every walkable.
    void FillAll(Core::Vector3 min, Core::Vector3 max, bool any);
    // Takes the walkable's world matrix and Size as built and works out its footprint.
    void Refresh(std::size_t slot);
    // The box around every valid walkable's footprint (xz); false when there is none.
    bool ShapesBounds(Core::Vector3& min, Core::Vector3& max) const;
    void Record(bool everything, const NavGridChange& change);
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
        bool Fresh = true; // joined since the last build: not in the grid yet
    };
    std::vector<WalkableSlot> _walkables;
    // The footprint each walkable was built with, side by side with _walkables (same slots).
    struct WalkableShape {
        Core::Vector3 Center;
        Core::Vector3 AxisX;
        Core::Vector3 AxisZ;
        float HalfX = 0.0f;
        float HalfZ = 0.0f;
        // World box on XZ (for the area's bounds) and the cells it can fill.
        float MinX = 0.0f;
        float MinZ = 0.0f;
        float MaxX = 0.0f;
        float MaxZ = 0.0f;
        NavCellRect Cells;
        bool Valid = false;
    };
    std::vector<WalkableShape> _shapes;
    // Found changed by the last pass over the walkables (slots), and the cells of walkables that
    // left since the last build.
    std::vector<std::size_t> _changed;
    std::vector<NavCellRect> _removed;
    std::vector<NavCellRect> _dirtyRects;
    // What the last RecordCount builds changed, by build number modulo RecordCount.
    struct BuildRecord {
        bool Everything = true;
        NavGridChange Change;
    };
    static constexpr std::size_t RecordCount = 64;
    BuildRecord _records[RecordCount];
    std::vector<Detail::AgentStep> _states;
    float _builtCellSize = 0.0f;
    std::uint64_t _buildCount = 0;
    bool _built = false;
    bool _dirty = true;
    bool _posesChecked = false; // since the last step
    bool _registered = false;
    bool _stepping = false;
};

// Names NavAgent and NavWalkable for documents.
void RegisterNavTypes(Scene::TypeRegistry& registry);

} // namespace Engine::Nav
