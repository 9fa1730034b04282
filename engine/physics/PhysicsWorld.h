#pragma once
// PhysicsWorld: the collision world of one Runtime. Colliders join and leave it on their own (see
// Collider.h); every fixed step it finds the overlapping pairs, compares them with the previous
// step and calls the listeners (PhysicsListener.h). Rays query it at any time.
//
//   Engine::Scene::Runtime runtime;
//   Engine::Physics::PhysicsWorld physics(runtime);   // registers itself on the runtime
//   ...
//   RaycastHit hit;
//   if (physics.Raycast(origin, Vector3::Down(), hit, 10.0f, LayerMask::FromLayer(11))) ...
//   auto* found = PhysicsWorld::Find(runtime);        // from a component: Find(GetRuntime())
//
// Contacts. A pair is tested when its layers collide (LayerMatrix) and at least one of the two
// colliders belongs to a Rigidbody (set Settings().ReportStaticPairs to test every pair); two
// colliders of one object or of one body never pair up. A pair with a trigger reports
// OnTriggerEnter / Stay / Exit, two solid colliders OnCollisionEnter / Stay / Exit; a pair whose
// trigger flag changes exits as one kind and enters as the other. Every step's reports go out in
// the order of the pair key (the two colliders' instance ids, smaller first), the smaller id's
// object first within a pair. Only components active and enabled on an object active in
// hierarchy are called.
//
// Leaving the world. A collider that is disabled, deactivated or destroyed ends its contacts at
// once, inside the call that removed it: the other side of every contact it had reported gets
// OnTriggerExit / OnCollisionExit with the leaving collider, which is still valid during that
// call (it reads null in a Ref afterwards when destroyed). The leaving side gets nothing, and no
// report of the current step reaches it or names it after that. So a callback may destroy or
// deactivate any object, itself included.
//
// Poses. Shapes are taken from the transforms at each step, when a collider joins, and in
// SyncTransforms(); queries between steps see those poses (move an object, then call
// SyncTransforms before a ray if the ray must see the move). Rays read layers and trigger flags
// as they are at the time of the query.
//
// Rays start at `origin`, go along `direction` (any non-zero length; it is normalised) for at
// most `maxDistance` (infinity by default) and hit the first collider whose layer is in `mask`
// where the ray enters it. A ray that starts inside a collider does not hit that collider (it can
// hit others further on); one that starts on a surface pointing inwards hits it at distance 0.
// Triggers are hit unless the query or Settings().QueriesHitTriggers says otherwise. Equal
// distances go to the smaller instance id. A zero or non-finite direction, a non-finite origin or a
// negative or NaN length hit nothing.
//
// Cost: steps and queries allocate nothing once the containers have grown to the scene's size (and
// every grid cell in use has been visited once). A step reads every collider's pose (roots without
// touching their world matrix); a collider that stays in its grid cells costs a few comparisons
// more; pairs come from one grid query per body collider (or one pass over the cells when static
// pairs are reported too). The cell edge is twice the median collider size (or
// Settings().CellSize), chosen again when the collider count doubles or halves; colliders spanning
// more than 512 cells are kept in a short list every query tests.
//
// Precondition: make the world after its Runtime and destroy it before; do not destroy it or call
// Step from a contact callback (Step refuses with an error).

#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsListener.h"
#include "engine/physics/UniformGrid.h"
#include "engine/scene/FrameService.h"

namespace Engine::Scene {
class Runtime;
struct ComponentType;
} // namespace Engine::Scene

namespace Engine::Physics {

struct RaycastHit {
    Physics::Collider* Collider = nullptr;
    Core::Vector3 Point;
    // Unit surface normal at Point, facing the ray's origin side.
    Core::Vector3 Normal;
    float Distance = 0.0f;
};

enum class QueryTriggers : std::uint8_t { UseWorldSetting, Ignore, Collide };

struct PhysicsSettings {
    bool QueriesHitTriggers = true;
    // Also test pairs of which neither collider belongs to a Rigidbody.
    bool ReportStaticPairs = false;
    // Grid cell edge in world units; 0 picks it from the colliders.
    float CellSize = 0.0f;
};

class PhysicsWorld final : public Scene::IFrameService {
public:
    using Vector3 = Core::Vector3;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr std::int64_t MaxCellsPerCollider = 512;
    // How many slots ahead the sync asks for a lean sphere's scene data.
    static constexpr std::size_t SyncLookahead = 8;

    // Registers itself on `runtime` (as the PhysicsWorld service and as a frame service, so the
    // frame loop steps it) and takes in the colliders and bodies already active there. A second
    // world on one Runtime logs an error and stays unregistered (steps only when called).
    explicit PhysicsWorld(Scene::Runtime& runtime);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world registered on `runtime`, or null.
    static PhysicsWorld* Find(Scene::Runtime& runtime);

    PhysicsSettings& Settings() { return _settings; }
    const PhysicsSettings& Settings() const { return _settings; }
    LayerNames& Layers() { return _layerNames; }
    const LayerNames& Layers() const { return _layerNames; }
    LayerCollisionMatrix& LayerMatrix() { return _matrix; }
    const LayerCollisionMatrix& LayerMatrix() const { return _matrix; }

    // Frame step 4: Step().
    void PhysicsStep(float fixedDeltaTime) override;
    // One collision step: poses, pairs, reports.
    void Step();
    // Reads every collider's pose and fields now, without reporting contacts.
    void SyncTransforms();

    // The first hit, if any.
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                 LayerMask mask = LayerMask::DefaultRaycastLayers(),
                 QueryTriggers triggers = QueryTriggers::UseWorldSetting);
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                 LayerMask mask = LayerMask::DefaultRaycastLayers(),
                 QueryTriggers triggers = QueryTriggers::UseWorldSetting);
    // Every collider the ray enters, nearest first, into `hits` (cleared first); returns the count.
    std::size_t RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& hits,
                           float maxDistance = Infinity, LayerMask mask = LayerMask::DefaultRaycastLayers(),
                           QueryTriggers triggers = QueryTriggers::UseWorldSetting);

    std::size_t ColliderCount() const { return _colliderCount; }
    std::size_t BodyCount() const { return _bodies.size(); }
    // Contacts (trigger and solid) as of the last step, minus those ended since.
    std::size_t ContactCount() const { return _contacts.size(); }
    bool AreInContact(const Collider& a, const Collider& b) const;
    float CellSize() const { return _grid.CellSize(); }
    std::uint64_t StepCount() const { return _stepCount; }

private:
    friend class Collider;
    friend class Rigidbody;

    enum class Kind : std::uint8_t { Trigger, Collision };
    enum class EventType : std::uint8_t { Enter, Stay, Exit };

    // What a lean sphere's shape was computed from (its transform's scale-and-parent version and
    // the collider's radius, bit for bit) and the centres that keep it in its cells (lane 3 unused,
    // 0).
    struct SphereFit {
        alignas(16) float SlackLo[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        float SlackHi[4] = {-1.0f, -1.0f, -1.0f, 0.0f};
        std::uint32_t ScaleAndParent = 0;
        std::uint32_t Radius = 0;
    };
    // Per slot, read by every sync (all of it, streamed). Queries read the first 32 bytes of every
    // candidate they meet: those share one cache line.
    struct alignas(32) Slot {
        Geometry::Sphere Sphere; // a sphere's world shape
        std::uint32_t QueryStamp = 0;
        std::uint32_t BodyStamp = 0; // Info::Body is valid when this is the current stamp
        ShapeType Type = ShapeType::Sphere;
        bool Alive : 1 = false;
        bool Filed : 1 = false;    // in the grid cells _cells names
        bool Oversize : 1 = false; // in _oversize instead
        // A filed, centred sphere on a root as of its last full sync: the next sync tries the short
        // path. Cleared wherever Filed is.
        bool Lean : 1 = false;
        bool Synced : 1 = false;      // a sphere's shape was computed by SyncSphere
        std::uint32_t ShapeIndex = 0; // boxes and capsules: into the array of their type
        Collider* Component = nullptr;
        const Scene::Transform* Xform = nullptr;
        SphereFit Fit; // spheres
    };
    // Per slot, read when the slot meets a query or a pair.
    struct Info {
        const Scene::GameObject* Object = nullptr;
        const Scene::GameObject* Body = nullptr;
        std::uint64_t Id = 0;
        std::uint32_t Generation = 0;
        std::uint32_t OversizeIndex = 0;
        bool ReportedBadPose = false;
    };

    // Keyed by the two instance ids, A < B. Seen: bit 0 side A, bit 1 side B got the enter.
    struct ContactRecord {
        std::uint64_t IdA = 0;
        std::uint64_t IdB = 0;
        std::uint32_t SlotA = 0;
        std::uint32_t SlotB = 0;
        std::uint32_t GenA = 0;
        std::uint32_t GenB = 0;
        Kind PairKind = Kind::Trigger;
        std::uint8_t Seen = 0;
        Geometry::Contact Touch; // normal from A to B
    };

    // Pending: the sides (bit 0 A, bit 1 B) still to be called.
    struct Event {
        ContactRecord Record;
        EventType Type = EventType::Enter;
        std::uint8_t Pending = 0;
    };

    struct ExitItem {
        ContactRecord Record;
        int OtherSide = 0; // 0: A, 1: B
    };

    // Membership, from Collider/Rigidbody.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ForgetCollider(Collider& collider); // no reports: the collider is being deleted
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);

    bool SlotValid(std::uint32_t slot, std::uint32_t generation) const {
        return slot < _slots.size() && _slots[slot].Alive && _info[slot].Generation == generation;
    }
    const Scene::GameObject* BodyOf(std::uint32_t slot) const {
        return _slots[slot].BodyStamp == _bodyStamp ? _info[slot].Body : nullptr;
    }
    bool IsQuerier(std::uint32_t slot) const {
        return _settings.ReportStaticPairs || _slots[slot].BodyStamp == _bodyStamp;
    }
    Geometry::Shape ShapeOf(std::uint32_t slot) const;
    Geometry::Aabb BoundsOf(std::uint32_t slot) const;
    std::uint32_t AllocateShape(ShapeType type);
    void FreeShape(ShapeType type, std::uint32_t index);

    void MarkBodies();
    void MarkBodyTree(const Scene::GameObject& object, const Scene::GameObject& body, bool root);
    bool IsColliderType(const Scene::ComponentType& type) const;
    bool HasOwnBody(const Scene::GameObject& object) const;
    // Reads the slot's pose and fields; returns its new bounds.
    Geometry::Aabb SyncSlot(std::uint32_t slot);
    void PlaceInGrid(std::uint32_t slot, const Geometry::Aabb& bounds);
    void ReleaseSlot(std::uint32_t slot);
    void TakeOutOfGrid(std::uint32_t slot);
    void ChooseCellSize();
    void UpdateSphereSlack(std::uint32_t slot);
    void SyncSphere(std::uint32_t slot);
    void SyncSlowly(std::uint32_t slot);
    void RefileSphere(std::uint32_t slot);
    static bool InSlack(Vector3 centre, const SphereFit& fit);
    void FindPairs();
    void FindAllPairs();
    void QueryBodies();
    static bool SphereMeets(const Geometry::Sphere& sphere, const Geometry::Aabb& bounds);
    void TestPair(std::uint32_t i, std::uint32_t j);
    void PrefetchFilters(std::uint32_t slot) const;
    void Diff();
    void DeliverAll();
    void DeliverEvent(Event& event);
    // Calls the listeners of `self`'s object about `other`. False when a callback removed either.
    void Notify(std::uint32_t selfSlot, Collider& other, std::uint32_t otherSlot,
                std::uint32_t otherGeneration, Kind kind, EventType type, const Geometry::Contact& touch,
                bool selfIsA);

    IPhysicsListener* ListenerOf(Scene::Component& component, const Scene::ComponentType& type);
    template <class Visit> void VisitRay(Vector3 origin, Vector3 direction, float maxDistance, Visit&& visit);

    Scene::Runtime& _runtime;
    bool _registered = false;
    PhysicsSettings _settings;
    LayerNames _layerNames;
    LayerCollisionMatrix _matrix;

    std::vector<Slot> _slots;
    std::vector<CellRange> _cells;
    std::vector<CellBox> _cellBoxes; // the same as floats, for the exact same-cells test
    std::vector<Info> _info;
    // What a box's or capsule's world shape was last built from, by slot: a step whose world
    // matrix and collider fields match bit for bit keeps the shape and the cells.
    struct ShapeKey {
        Core::Matrix4 World;
        float Fields[8] = {};
        bool Valid = false;
    };
    std::vector<ShapeKey> _shapeKeys;
    std::vector<std::uint32_t> _freeSlots;
    std::vector<Geometry::Box> _boxes;
    std::vector<Geometry::Capsule> _capsules;
    std::vector<std::uint32_t> _freeShapes[3];
    std::vector<std::uint32_t> _oversize;
    std::vector<std::uint32_t> _queriers; // slots with a body, as of the last MarkBodies
    std::vector<Rigidbody*> _bodies;
    std::size_t _colliderCount = 0;
    std::size_t _sizedForCount = 0;
    UniformGrid _grid;
    Geometry::Aabb _contentBounds;
    CellRange _contentCells; // _grid.RangeOf(_contentBounds)
    bool _hasContent = false;

    struct Query {
        std::uint32_t Slot = 0;
        Geometry::Aabb Bounds;
        CellRange Range;
        bool Everything = false; // oversize, or spanning more cells than there are colliders
        std::uint32_t CellsBegin = 0, CellsEnd = 0;           // in _cellItems
        std::uint32_t CandidatesBegin = 0, CandidatesEnd = 0; // in _candidates
    };
    std::vector<Query> _queries;
    std::vector<std::span<const std::uint32_t>> _cellItems;
    std::vector<std::uint32_t> _candidates;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> _pairs; // bounds overlap: for TestPair
    std::vector<ContactRecord> _found;
    std::vector<ContactRecord> _contacts;
    std::vector<ContactRecord> _nextContacts;
    std::vector<Event> _events;
    std::vector<ExitItem> _exitStack;
    std::vector<float> _sizes;
    struct ListenerType {
        const Scene::ComponentType* Type = nullptr;
        std::ptrdiff_t Offset = 0; // of the IPhysicsListener inside a component of this type
        bool Listens = false;
    };
    ListenerType FindListenerType(Scene::Component& component, const Scene::ComponentType& type);
    std::vector<ListenerType> _listenerTypes; // every type met
    static constexpr std::size_t ListenerCacheSize = 16;
    ListenerType _listenerCache[ListenerCacheSize];
    const Scene::ComponentType* _colliderTypes[3] = {nullptr, nullptr, nullptr};

    std::uint32_t _queryStamp = 0;
    std::uint32_t _bodyStamp = 0;
    // What the last marking of bodies saw: the runtime's structure and this world's membership.
    std::uint64_t _markedStructure = 0;
    std::uint64_t _membership = 0;
    std::uint64_t _markedMembership = 0;
    std::uint64_t _stepCount = 0;
    bool _stepping = false;
    bool _delivering = false;
};

} // namespace Engine::Physics
