#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/Compat.h"
#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine::Physics {

namespace {

using Core::Vector3;
using Geometry::Aabb;

template <class Visit> void ForEachCellOf(const CellRange& range, Visit&& visit) {
    for (int x = range.Lo[0]; x <= range.Hi[0]; ++x) {
        for (int y = range.Lo[1]; y <= range.Hi[1]; ++y) {
            for (int z = range.Lo[2]; z <= range.Hi[2]; ++z) {
                visit(x, y, z);
            }
        }
    }
}

bool KeyLess(const auto& a, const auto& b) {
    return a.IdA != b.IdA ? a.IdA < b.IdA : a.IdB < b.IdB;
}

Aabb Union(const Aabb& a, const Aabb& b) {
    return {Vector3::Min(a.Min, b.Min), Vector3::Max(a.Max, b.Max)};
}

float Comp(Vector3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

// Part of the ray origin + t dir inside `box` intersected with [t0, t1]; false when none.
bool ClipToBox(const Aabb& box, Vector3 origin, Vector3 dir, float& t0, float& t1) {
    for (int i = 0; i < 3; ++i) {
        const float o = Comp(origin, i);
        const float d = Comp(dir, i);
        const float lo = Comp(box.Min, i);
        const float hi = Comp(box.Max, i);
        if (std::fabs(d) < 1e-12f) {
            if (o < lo || o > hi) {
                return false;
            }
            continue;
        }
        float a = (lo - o) / d;
        float b = (hi - o) / d;
        if (a > b) {
            std::swap(a, b);
        }
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) {
            return false;
        }
    }
    return true;
}

} // namespace

// ---- Collider shapes (here so that the step's sync inlines them) -------------------------------

// Sizes must be finite and >= 0; anything else counts as 0 (reported once per collider).
inline float Collider::Checked(float value, const char* field) const {
    if (value >= 0.0f && value <= std::numeric_limits<float>::max()) {
        return value;
    }
    ReportBadSize(value, field);
    return 0.0f;
}

void Collider::BuildShape(const Scene::Transform& transform, Geometry::Shape& out,
                          Geometry::Aabb& bounds) const {
    const Core::Matrix4& m = transform.LocalToWorldMatrix();
    const Vector3 center = m.MultiplyPoint3x4(Center);
    const float scaleSq[3] = {m.GetColumn3(0).SqrMagnitude(), m.GetColumn3(1).SqrMagnitude(),
                              m.GetColumn3(2).SqrMagnitude()};
    switch (_shape) {
    case ShapeType::Sphere: {
        const float radius = Checked(static_cast<const SphereCollider&>(*this).Radius, "Radius");
        const float r = radius * std::sqrt(std::max({scaleSq[0], scaleSq[1], scaleSq[2]}));
        out.Type = ShapeType::Sphere;
        out.AsSphere = {center, r};
        bounds = {center - Vector3{r, r, r}, center + Vector3{r, r, r}};
        return;
    }
    case ShapeType::Box: {
        const Vector3 size = static_cast<const BoxCollider&>(*this).Size;
        const Core::Quaternion rotation = transform.Rotation();
        Geometry::Box box;
        box.Center = center;
        box.Axes[0] = rotation * Vector3::Right();
        box.Axes[1] = rotation * Vector3::Up();
        box.Axes[2] = rotation * Vector3::Forward();
        box.HalfExtents = {0.5f * Checked(size.x, "Size.x") * std::sqrt(scaleSq[0]),
                           0.5f * Checked(size.y, "Size.y") * std::sqrt(scaleSq[1]),
                           0.5f * Checked(size.z, "Size.z") * std::sqrt(scaleSq[2])};
        out.Type = ShapeType::Box;
        out.AsBox = box;
        bounds = Geometry::BoundsOf(box);
        return;
    }
    case ShapeType::Capsule: {
        const auto& capsule = static_cast<const CapsuleCollider&>(*this);
        const int axis = std::clamp(static_cast<int>(capsule.Direction), 0, 2);
        const float axisScale = std::sqrt(scaleSq[axis]);
        const float radius = Checked(capsule.Radius, "Radius") *
                             std::sqrt(std::max(scaleSq[(axis + 1) % 3], scaleSq[(axis + 2) % 3]));
        const float halfHeight = 0.5f * Checked(capsule.Height, "Height") * axisScale;
        const Vector3 column = m.GetColumn3(axis);
        const Vector3 up = axisScale > 1e-12f ? column / axisScale : Vector3::Up();
        const float half = std::max(halfHeight - radius, 0.0f);
        out.Type = ShapeType::Capsule;
        out.AsCapsule = {center - up * half, center + up * half, radius};
        bounds = Geometry::BoundsOf(out.AsCapsule);
        return;
    }
    }
}

// ---- Construction ------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene::Runtime& runtime) : _runtime(runtime) {
    _colliderTypes[0] = &Scene::ComponentTypeOf<SphereCollider>();
    _colliderTypes[1] = &Scene::ComponentTypeOf<BoxCollider>();
    _colliderTypes[2] = &Scene::ComponentTypeOf<CapsuleCollider>();
    _grid.Reset(1.0f);
    if (runtime.Services().Get<PhysicsWorld>() != nullptr) {
        Core::Log::Error(
            "PhysicsWorld: this Runtime already has a PhysicsWorld; the new one is not registered "
            "and the frame loop will not step it");
        return;
    }
    runtime.Services().Set<PhysicsWorld>(this);
    runtime.AddFrameService(*this);
    _registered = true;
    for (Rigidbody* body : runtime.FindObjectsOfType<Rigidbody>()) {
        if (body->IsActiveAndEnabled()) {
            AddBody(*body);
        }
    }
    for (Collider* collider : runtime.FindObjectsOfType<Collider>()) {
        if (collider->IsActiveAndEnabled()) {
            AddCollider(*collider);
        }
    }
}

PhysicsWorld::~PhysicsWorld() {
    for (const Slot& slot : _slots) {
        if (slot.Alive) {
            slot.Component->_world = nullptr;
        }
    }
    for (Rigidbody* body : _bodies) {
        body->_world = nullptr;
    }
    if (_registered) {
        _runtime.RemoveFrameService(*this);
        _runtime.Services().Set<PhysicsWorld>(nullptr);
    }
}

PhysicsWorld* PhysicsWorld::Find(Scene::Runtime& runtime) {
    return runtime.Services().Get<PhysicsWorld>();
}

// ---- Shapes ------------------------------------------------------------------------------------

// Spheres live in their slots; boxes and capsules in arrays of their own.
std::uint32_t PhysicsWorld::AllocateShape(ShapeType type) {
    if (type == ShapeType::Sphere) {
        return 0;
    }
    std::vector<std::uint32_t>& free = _freeShapes[static_cast<int>(type)];
    if (!free.empty()) {
        const std::uint32_t index = free.back();
        free.pop_back();
        return index;
    }
    if (type == ShapeType::Box) {
        _boxes.emplace_back();
        return static_cast<std::uint32_t>(_boxes.size() - 1);
    }
    _capsules.emplace_back();
    return static_cast<std::uint32_t>(_capsules.size() - 1);
}

void PhysicsWorld::FreeShape(ShapeType type, std::uint32_t index) {
    if (type != ShapeType::Sphere) {
        _freeShapes[static_cast<int>(type)].push_back(index);
    }
}

Geometry::Shape PhysicsWorld::ShapeOf(std::uint32_t slot) const {
    const Slot& s = _slots[slot];
    switch (s.Type) {
    case ShapeType::Sphere:
        return Geometry::Shape(s.Sphere);
    case ShapeType::Box:
        return Geometry::Shape(_boxes[s.ShapeIndex]);
    default:
        return Geometry::Shape(_capsules[s.ShapeIndex]);
    }
}

Aabb PhysicsWorld::BoundsOf(std::uint32_t slot) const {
    const Slot& s = _slots[slot];
    switch (s.Type) {
    case ShapeType::Sphere:
        return Geometry::BoundsOf(s.Sphere);
    case ShapeType::Box:
        return Geometry::BoundsOf(_boxes[s.ShapeIndex]);
    default:
        return Geometry::BoundsOf(_capsules[s.ShapeIndex]);
    }
}

// ---- Membership --------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider._world != nullptr) {
        return;
    }
    ++_membership;
    std::uint32_t slot;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(_slots.size());
        _slots.emplace_back();
        _cells.emplace_back();
        _cellBoxes.emplace_back();
        _info.emplace_back();
        _shapeKeys.emplace_back();
    }
    _shapeKeys[slot].Valid = false;
    Slot& s = _slots[slot];
    s.Component = &collider;
    s.Xform = &collider.GetTransform();
    s.Type = collider.Shape();
    s.ShapeIndex = AllocateShape(s.Type);
    s.Alive = true;
    s.Filed = false;
    s.Oversize = false;
    s.Lean = false;
    s.QueryStamp = 0;
    s.BodyStamp = 0;
    Info& info = _info[slot];
    const std::uint32_t generation = info.Generation + 1;
    info = Info{};
    info.Generation = generation;
    info.Object = &collider.GetGameObject();
    info.Id = collider.InstanceId();
    collider._world = this;
    collider._slot = slot;
    ++_colliderCount;
    PlaceInGrid(slot, SyncSlot(slot));
    if (_slots[slot].Filed && _slots[slot].Type == ShapeType::Sphere) {
        UpdateSphereSlack(slot);
    }
}

void PhysicsWorld::ReleaseSlot(std::uint32_t slot) {
    TakeOutOfGrid(slot);
    Slot& s = _slots[slot];
    FreeShape(s.Type, s.ShapeIndex);
    s.Component->_world = nullptr;
    s.Component = nullptr;
    s.Alive = false;
    _freeSlots.push_back(slot);
    --_colliderCount;
}

void PhysicsWorld::ForgetCollider(Collider& collider) {
    const std::uint32_t slot = collider._slot;
    const std::uint32_t generation = _info[slot].Generation;
    ReleaseSlot(slot);
    auto involves = [&](const ContactRecord& r) {
        return (r.SlotA == slot && r.GenA == generation) || (r.SlotB == slot && r.GenB == generation);
    };
    _contacts.erase(std::remove_if(_contacts.begin(), _contacts.end(), involves), _contacts.end());
    for (Event& event : _events) {
        if (involves(event.Record)) {
            event.Pending = 0;
        }
    }
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    if (collider._world != this) {
        return;
    }
    ++_membership;
    const std::uint32_t slot = collider._slot;
    const std::uint32_t generation = _info[slot].Generation;
    auto side = [&](const ContactRecord& r) {
        if (r.SlotA == slot && r.GenA == generation) {
            return 0;
        }
        if (r.SlotB == slot && r.GenB == generation) {
            return 1;
        }
        return -1;
    };
    // Take the pairs out first: reports below may remove more colliders (re-entering here).
    const std::size_t start = _exitStack.size();
    std::size_t kept = 0;
    for (const ContactRecord& record : _contacts) {
        const int own = side(record);
        if (own < 0) {
            _contacts[kept++] = record;
        } else {
            _exitStack.push_back({record, 1 - own});
        }
    }
    _contacts.resize(kept);
    // Reports of this step not yet made: exits still go to the other side, the rest are dropped.
    if (_delivering) {
        for (Event& event : _events) {
            const int own = side(event.Record);
            if (own < 0 || event.Pending == 0) {
                continue;
            }
            const std::uint8_t otherBit = static_cast<std::uint8_t>(1u << (1 - own));
            if (event.Type == EventType::Exit && (event.Pending & otherBit) != 0) {
                _exitStack.push_back({event.Record, 1 - own});
            }
            event.Pending = 0;
        }
    }
    ReleaseSlot(slot);

    for (std::size_t i = start; i < _exitStack.size(); ++i) {
        const ExitItem item = _exitStack[i];
        const ContactRecord& r = item.Record;
        const bool otherIsA = item.OtherSide == 0;
        const std::uint8_t otherBit = static_cast<std::uint8_t>(1u << item.OtherSide);
        if ((r.Seen & otherBit) == 0) {
            continue; // that side never heard of the contact
        }
        const std::uint32_t otherSlot = otherIsA ? r.SlotA : r.SlotB;
        if (!SlotValid(otherSlot, otherIsA ? r.GenA : r.GenB)) {
            continue;
        }
        Notify(otherSlot, collider, slot, generation, r.PairKind, EventType::Exit, r.Touch, otherIsA);
    }
    _exitStack.resize(start);
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    if (body._world != nullptr) {
        return;
    }
    ++_membership;
    body._world = this;
    body._index = static_cast<std::uint32_t>(_bodies.size());
    _bodies.push_back(&body);
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    if (body._world != this) {
        return;
    }
    ++_membership;
    Rigidbody* last = _bodies.back();
    _bodies[body._index] = last;
    last->_index = body._index;
    _bodies.pop_back();
    body._world = nullptr;
}

// ---- Bodies ------------------------------------------------------------------------------------

bool PhysicsWorld::IsColliderType(const Scene::ComponentType& type) const {
    return &type == _colliderTypes[0] || &type == _colliderTypes[1] || &type == _colliderTypes[2];
}

bool PhysicsWorld::HasOwnBody(const Scene::GameObject& object) const {
    static const Scene::ComponentType* bodyType = &Scene::ComponentTypeOf<Rigidbody>();
    for (const Scene::Component* component : object.Components()) {
        if (&component->Type() == bodyType && static_cast<const Rigidbody*>(component)->_world == this) {
            return true;
        }
    }
    return false;
}

void PhysicsWorld::MarkBodyTree(const Scene::GameObject& object, const Scene::GameObject& body, bool root) {
    if (!root && HasOwnBody(object)) {
        return; // a nested body claims its own subtree
    }
    for (Scene::Component* component : object.Components()) {
        if (!IsColliderType(component->Type())) {
            continue;
        }
        const auto* collider = static_cast<const Collider*>(component);
        if (collider->_world == this) {
            _info[collider->_slot].Body = &body;
            _slots[collider->_slot].BodyStamp = _bodyStamp;
            _queriers.push_back(collider->_slot);
        }
    }
    for (const Scene::Transform* child : object.GetTransform().Children()) {
        const Scene::GameObject& childObject = child->GetGameObject();
        if (childObject.ActiveInHierarchy()) {
            MarkBodyTree(childObject, body, false);
        }
    }
}

void PhysicsWorld::MarkBodies() {
    // Which colliders ride on which body changes only with the hierarchy (parents, components,
    // activity) or with what this world holds: most steps keep the last marks.
    const std::uint64_t structure = _runtime.StructureVersion();
    if (_bodyStamp != 0 && structure == _markedStructure && _membership == _markedMembership) {
        return;
    }
    _markedStructure = structure;
    _markedMembership = _membership;
    ++_bodyStamp;
    _queriers.clear();
    for (const Rigidbody* body : _bodies) {
        MarkBodyTree(body->GetGameObject(), body->GetGameObject(), true);
    }
    // Slot order keeps the queries, and so the dedup below, independent of body order.
    std::sort(_queriers.begin(), _queriers.end());
}

// ---- Poses and the grid ------------------------------------------------------------------------

Aabb PhysicsWorld::SyncSlot(std::uint32_t slot) {
    Slot& s = _slots[slot];
    s.Lean = false;
    Geometry::Shape shape;
    Aabb bounds;
    s.Component->BuildShape(*s.Xform, shape, bounds);
    switch (s.Type) {
    case ShapeType::Sphere:
        s.Sphere = shape.AsSphere;
        s.Synced = false; // the next sync takes the full path
        break;
    case ShapeType::Box:
        _boxes[s.ShapeIndex] = shape.AsBox;
        break;
    case ShapeType::Capsule:
        _capsules[s.ShapeIndex] = shape.AsCapsule;
        break;
    }
    return bounds;
}

void PhysicsWorld::TakeOutOfGrid(std::uint32_t slot) {
    Slot& s = _slots[slot];
    s.Lean = false;
    if (s.Filed) {
        _grid.Remove(slot, _cells[slot]);
        s.Filed = false;
    }
    if (s.Oversize) {
        Info& info = _info[slot];
        const std::uint32_t last = _oversize.back();
        _oversize[info.OversizeIndex] = last;
        _info[last].OversizeIndex = info.OversizeIndex;
        _oversize.pop_back();
        s.Oversize = false;
    }
}

void PhysicsWorld::PlaceInGrid(std::uint32_t slot, const Aabb& b) {
    Slot& s = _slots[slot];
    // One sum is NaN or infinite when any term is (or when the bounds are beyond float range).
    if (!std::isfinite(b.Min.x + b.Min.y + b.Min.z + b.Max.x + b.Max.y + b.Max.z)) {
        TakeOutOfGrid(slot);
        Info& info = _info[slot];
        if (!info.ReportedBadPose) {
            info.ReportedBadPose = true;
            Core::Log::Error(
                "PhysicsWorld: the collider's world pose is not finite; it takes no part until it is",
                info.Object->Name());
        }
        return;
    }
    const CellRange range = _grid.RangeOf(b);
    if (s.Filed && range == _cells[slot]) {
        _cellBoxes[slot] = UniformGrid::BoxOf(range);
        return;
    }
    if (range.Count() > MaxCellsPerCollider) {
        if (s.Filed) {
            _grid.Remove(slot, _cells[slot]);
            s.Filed = false;
            s.Lean = false;
        }
        if (!s.Oversize) {
            s.Oversize = true;
            _info[slot].OversizeIndex = static_cast<std::uint32_t>(_oversize.size());
            _oversize.push_back(slot);
        }
        return;
    }
    if (s.Oversize) {
        TakeOutOfGrid(slot);
    }
    if (s.Filed) {
        _grid.Move(slot, _cells[slot], range);
    } else {
        _grid.Insert(slot, range);
    }
    _cells[slot] = range;
    _cellBoxes[slot] = UniformGrid::BoxOf(range);
    s.Filed = true;
    // The cells, not the bounds: a collider may move inside its cells without being filed again.
    // Grows only: a ray may walk a few cells that emptied since; rebuilding the grid tightens it.
    const Aabb cells{
        {_grid.CellStart(range.Lo[0]), _grid.CellStart(range.Lo[1]), _grid.CellStart(range.Lo[2])},
        {_grid.CellStart(range.Hi[0] + 1), _grid.CellStart(range.Hi[1] + 1),
         _grid.CellStart(range.Hi[2] + 1)}};
    _contentBounds = _hasContent ? Union(_contentBounds, cells) : cells;
    _contentCells = _grid.RangeOf(_contentBounds);
    _hasContent = true;
}

void PhysicsWorld::ChooseCellSize() {
    float cell = _settings.CellSize;
    if (!(cell > 0.0f)) {
        const bool sized = _sizedForCount != 0;
        if (sized && _colliderCount < 2 * _sizedForCount && 2 * _colliderCount > _sizedForCount) {
            return;
        }
        if (_colliderCount == 0) {
            return;
        }
        _sizes.clear();
        for (std::uint32_t slot = 0; slot < _slots.size(); ++slot) {
            if (!_slots[slot].Alive) {
                continue;
            }
            const Aabb b = BoundsOf(slot);
            const Vector3 e = b.Max - b.Min;
            const float size = std::max({e.x, e.y, e.z});
            if (std::isfinite(size)) {
                _sizes.push_back(size);
            }
        }
        _sizedForCount = _colliderCount;
        if (_sizes.empty()) {
            return;
        }
        auto middle = _sizes.begin() + static_cast<std::ptrdiff_t>(_sizes.size() / 2);
        std::nth_element(_sizes.begin(), middle, _sizes.end());
        cell = *middle > 0.0f ? std::clamp(2.0f * *middle, 0.01f, 1.0e5f) : 1.0f;
        // Small drifts are not worth a rebuild. (The first choice is made in full: the size the
        // grid starts with is a placeholder, not an earlier choice.)
        const float current = _grid.CellSize();
        if (sized && cell > current * 0.75f && cell < current * 1.33f) {
            return;
        }
    } else if (cell == _grid.CellSize()) {
        return;
    }
    _grid.Reset(cell);
    _hasContent = false;
    for (Slot& s : _slots) {
        s.Filed = false;
        s.Lean = false; // the next sync takes the full path once
    }
    for (std::uint32_t slot = 0; slot < _slots.size(); ++slot) {
        if (_slots[slot].Alive) {
            PlaceInGrid(slot, BoundsOf(slot));
            if (_slots[slot].Filed && _slots[slot].Type == ShapeType::Sphere) {
                UpdateSphereSlack(slot);
            }
        }
    }
}

namespace {

std::uint32_t Bits(float value) {
    return Core::BitCast<std::uint32_t>(value);
}
// x and y of a vector as one integer, for bitwise compares.
std::uint64_t Low64(const Vector3& v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

} // namespace

// For a sphere filed under its range: on each axis, exactly the centres that keep that range (see
// UniformGrid::CentresKeepingCells), so that a centre inside needs no further test.
void PhysicsWorld::UpdateSphereSlack(std::uint32_t slot) {
    const Geometry::Sphere& world = _slots[slot].Sphere;
    SphereFit& sphere = _slots[slot].Fit;
    const float r = world.Radius;
    for (int k = 0; k < 3; ++k) {
        const float c = k == 0 ? world.Center.x : (k == 1 ? world.Center.y : world.Center.z);
        const auto [lo, hi] = _grid.CentresKeepingCells(c, r);
        sphere.SlackLo[k] = lo;
        sphere.SlackHi[k] = hi;
    }
}

// True when the centre lies in the sphere's slack box (false for NaN, as every comparison is).
inline bool PhysicsWorld::InSlack(Vector3 p, const SphereFit& sphere) {
#if defined(__SSE2__)
    // Lane 3 is 0 in p and in both bounds, so it always passes.
    const __m128 v = _mm_setr_ps(p.x, p.y, p.z, 0.0f);
    const __m128 inside = _mm_and_ps(_mm_cmple_ps(_mm_load_ps(sphere.SlackLo), v),
                                     _mm_cmple_ps(v, _mm_load_ps(sphere.SlackHi)));
    return _mm_movemask_ps(inside) == 0xF;
#else
    return p.x >= sphere.SlackLo[0] && p.x <= sphere.SlackHi[0] && p.y >= sphere.SlackLo[1] &&
           p.y <= sphere.SlackHi[1] && p.z >= sphere.SlackLo[2] && p.z <= sphere.SlackHi[2];
#endif
}

void PhysicsWorld::SyncTransforms() {
    // Sized from the bounds of the last sync: a new size is rare and the next sync uses it.
    ChooseCellSize();
    // Most colliders are small centred spheres on root objects that keep their size and stay in
    // their cells from one step to the next. For those (lean slots) the sync is a compare of what
    // the shape came from, a copy of the position and a test against the centres that keep the
    // sphere in its cells; anything else takes the full path. This loop runs for every
    // collider every step: each instruction in it costs about half a microsecond on a level of
    // 4,000 pieces, so it is kept short (locals for the arrays, wide loads, one vector test).
    Slot* const slots = _slots.data();
    Slot* const end = slots + _slots.size();
    auto sync = [&](Slot* s) {
        if (s->Lean) {
            const Scene::Transform& transform = *s->Xform;
            const auto& collider = static_cast<const SphereCollider&>(*s->Component);
            const Vector3 position = transform.LocalPosition();
            // Still a centred root of the same scale and radius? (A new parent changes the version.)
            const std::uint64_t changed = (transform.ScaleAndParentVersion() ^ s->Fit.ScaleAndParent) |
                                          (Bits(collider.Radius) ^ s->Fit.Radius) | Low64(collider.Center) |
                                          Bits(collider.Center.z);
            if (changed == 0) {
                // Field by field: a whole-vector copy here compiles to a wide load of narrow
                // stores, which stalls on store forwarding.
                s->Sphere.Center.x = position.x;
                s->Sphere.Center.y = position.y;
                s->Sphere.Center.z = position.z;
                if (!InSlack(position, s->Fit)) {
                    RefileSphere(static_cast<std::uint32_t>(s - slots));
                }
                return;
            }
        }
        // Neither call adds or removes slots.
        SyncSlowly(static_cast<std::uint32_t>(s - slots));
    };
    // The two lines a lean sphere reads from the scene are asked for a few slots ahead and marked
    // non-temporal: they are read once a step, and should not push the grid out of the cache.
    Slot* const lookaheadEnd = _slots.size() > SyncLookahead ? end - SyncLookahead : slots;
    Slot* s = slots;
    for (; s < lookaheadEnd; ++s) {
        const Slot& ahead = s[SyncLookahead];
        if (ahead.Lean) {
            __builtin_prefetch(ahead.Xform->LocalPoseAddress(), 0, 0);
            __builtin_prefetch(&ahead.Component->Center, 0, 0);
        } else if (ahead.Alive) {
            // The full path (pieces under a tile's parent: most of a large level) also reads the
            // world matrix, which it may recompute, and writes the dirty flag in the pose line.
            __builtin_prefetch(ahead.Xform->LocalPoseAddress(), 1, 0);
            __builtin_prefetch(ahead.Xform->WorldMatrixAddress(), 1, 0);
            __builtin_prefetch(static_cast<const char*>(ahead.Xform->WorldMatrixAddress()) + 64, 1, 0);
            __builtin_prefetch(&ahead.Component->Center, 0, 0);
        }
        sync(s);
    }
    for (; s != end; ++s) {
        sync(s);
    }
}

// A lean sphere that left its slack: the exact test, then the grid if its cells changed.
void PhysicsWorld::RefileSphere(std::uint32_t slot) {
    Slot& s = _slots[slot];
    // Centres on the margin of the slack (spheres touching a cell face) keep their cells.
    const Aabb bounds = Geometry::BoundsOf(s.Sphere);
    if (_grid.SameCells(_cellBoxes[slot], bounds)) {
        return;
    }
    PlaceInGrid(slot, bounds);
    if (s.Filed) {
        UpdateSphereSlack(slot);
    }
}

void PhysicsWorld::SyncSlowly(std::uint32_t slot) {
    Slot& s = _slots[slot];
    if (!s.Alive) {
        return;
    }
    if (s.Type == ShapeType::Sphere) {
        SyncSphere(slot);
        return;
    }
    // A box or capsule that has not moved and whose fields are the same keeps its shape and cells
    // (static ground and tile triggers: most of them, every step).
    ShapeKey& key = _shapeKeys[slot];
    const Core::Matrix4& world = s.Xform->LocalToWorldMatrix();
    float fields[8] = {};
    const Collider& collider = *s.Component;
    fields[0] = collider.Center.x;
    fields[1] = collider.Center.y;
    fields[2] = collider.Center.z;
    if (s.Type == ShapeType::Box) {
        const Vector3 size = static_cast<const BoxCollider&>(collider).Size;
        fields[3] = size.x;
        fields[4] = size.y;
        fields[5] = size.z;
    } else {
        const auto& capsule = static_cast<const CapsuleCollider&>(collider);
        fields[3] = capsule.Radius;
        fields[4] = capsule.Height;
        fields[5] = static_cast<float>(static_cast<int>(capsule.Direction));
    }
    if (key.Valid && std::memcmp(&key.World, &world, sizeof world) == 0 &&
        std::memcmp(key.Fields, fields, sizeof fields) == 0) {
        return;
    }
    const Aabb bounds = SyncSlot(slot);
    if (!s.Filed || !_grid.SameCells(_cellBoxes[slot], bounds)) {
        PlaceInGrid(slot, bounds);
    }
    key.World = world;
    std::memcpy(key.Fields, fields, sizeof fields);
    key.Valid = true;
}

// The full sync of one sphere: any parent, offset, scale or radius. Leaves the sphere lean (see
// SyncTransforms) when it is a filed, centred root.
void PhysicsWorld::SyncSphere(std::uint32_t slot) {
    Slot& s = _slots[slot];
    const auto& collider = static_cast<const SphereCollider&>(*s.Component);
    const Scene::Transform& transform = *s.Xform;
    SphereFit& sphere = s.Fit;
    const Vector3 offset = collider.Center;
    const bool centred = (Bits(offset.x) | Bits(offset.y) | Bits(offset.z)) == 0;
    const bool root = transform.Parent() == nullptr;
    const float localRadius = collider.Checked(collider.Radius, "Radius");
    Vector3 center;
    float scaleSq;
    if (root) {
        // A root's world pose is its local one: read it without the world matrix.
        const Vector3 position = transform.LocalPosition();
        const Vector3 scale = transform.LocalScale();
        const float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        scaleSq = largest * largest;
        center = centred ? position : position + transform.LocalRotation() * Vector3::Scale(scale, offset);
        sphere.ScaleAndParent = transform.ScaleAndParentVersion();
    } else {
        const Core::Matrix4& m = transform.LocalToWorldMatrix();
        scaleSq = std::max(
            {m.GetColumn3(0).SqrMagnitude(), m.GetColumn3(1).SqrMagnitude(), m.GetColumn3(2).SqrMagnitude()});
        center = centred ? m.GetPosition() : m.MultiplyPoint3x4(offset);
    }
    sphere.Radius = Bits(collider.Radius);
    const float radius = localRadius * std::sqrt(scaleSq);
    // Bitwise, so that a NaN radius never counts as unchanged.
    const bool sameSize = s.Synced && Bits(radius) == Bits(s.Sphere.Radius);
    s.Sphere.Center.x = center.x;
    s.Sphere.Center.y = center.y;
    s.Sphere.Center.z = center.z;
    s.Sphere.Radius = radius;
    s.Synced = true;
    const Aabb bounds = Geometry::BoundsOf(s.Sphere);
    if (!(sameSize && s.Filed && _grid.SameCells(_cellBoxes[slot], bounds))) {
        PlaceInGrid(slot, bounds);
        if (s.Filed) {
            UpdateSphereSlack(slot);
        }
    }
    s.Lean = root && centred && s.Filed;
}

// ---- Pairs -------------------------------------------------------------------------------------

// Whether the sphere's bounds overlap `bounds`.
inline bool PhysicsWorld::SphereMeets(const Geometry::Sphere& sphere, const Aabb& bounds) {
    const Vector3 c = sphere.Center;
    const float r = sphere.Radius;
    return c.x - r <= bounds.Max.x && bounds.Min.x <= c.x + r && c.y - r <= bounds.Max.y &&
           bounds.Min.y <= c.y + r && c.z - r <= bounds.Max.z && bounds.Min.z <= c.z + r;
}

// A pair whose bounds overlap: the filters, then the exact test.
void PhysicsWorld::TestPair(std::uint32_t i, std::uint32_t j) {
    const Info& a = _info[i];
    const Info& b = _info[j];
    if (a.Object == b.Object) {
        return;
    }
    const Scene::GameObject* bodyA = BodyOf(i);
    if (bodyA != nullptr && bodyA == BodyOf(j)) {
        return;
    }
    const bool aFirst = a.Id < b.Id;
    const std::uint32_t first = aFirst ? i : j;
    const std::uint32_t second = aFirst ? j : i;
    // The shapes before the layers and flags: they are in the world's arrays, the others in the
    // scene's objects, and most pairs whose bounds overlap do not touch.
    const Geometry::Shape shapeA = ShapeOf(first);
    const Geometry::Shape shapeB = ShapeOf(second);
    if (!Geometry::Intersect(shapeA, shapeB) || !_matrix.Collides(a.Object->Layer(), b.Object->Layer())) {
        return;
    }
    ContactRecord record;
    record.PairKind =
        _slots[i].Component->IsTrigger || _slots[j].Component->IsTrigger ? Kind::Trigger : Kind::Collision;
    if (record.PairKind == Kind::Collision) {
        Geometry::Intersect(shapeA, shapeB, &record.Touch);
    }
    record.IdA = _info[first].Id;
    record.IdB = _info[second].Id;
    record.SlotA = first;
    record.SlotB = second;
    record.GenA = _info[first].Generation;
    record.GenB = _info[second].Generation;
    _found.push_back(record);
}

void PhysicsWorld::FindPairs() {
    _found.clear();
    if (_settings.ReportStaticPairs) {
        FindAllPairs();
    } else {
        QueryBodies();
    }
    std::sort(_found.begin(), _found.end(),
              [](const ContactRecord& a, const ContactRecord& b) { return KeyLess(a, b); });
}

void PhysicsWorld::FindAllPairs() {
    // Every pair counts: one pass over the cells beats a query per collider. A pair sharing
    // several cells is tested in the first of them only (where both ranges begin).
    const std::uint32_t count = static_cast<std::uint32_t>(_slots.size());
    _grid.ForEachCell([&](int x, int y, int z, std::span<const std::uint32_t> items) {
        for (std::size_t a = 0; a < items.size(); ++a) {
            const std::uint32_t i = items[a];
            const CellRange& ri = _cells[i];
            const Aabb bounds = BoundsOf(i);
            for (std::size_t b = a + 1; b < items.size(); ++b) {
                const std::uint32_t j = items[b];
                const CellRange& rj = _cells[j];
                if (std::max(ri.Lo[0], rj.Lo[0]) == x && std::max(ri.Lo[1], rj.Lo[1]) == y &&
                    std::max(ri.Lo[2], rj.Lo[2]) == z && bounds.Overlaps(BoundsOf(j))) {
                    TestPair(i, j);
                }
            }
        }
    });
    for (std::size_t k = 0; k < _oversize.size(); ++k) {
        const std::uint32_t i = _oversize[k];
        const Aabb bounds = BoundsOf(i);
        for (std::uint32_t j = 0; j < count; ++j) {
            const Slot& other = _slots[j];
            if (other.Alive && (other.Filed || (other.Oversize && _info[j].OversizeIndex > k)) &&
                bounds.Overlaps(BoundsOf(j))) {
                TestPair(i, j);
            }
        }
    }
}

// One grid query per body collider. What a query reads (the grid's table, the cells, the
// candidates' slots, then for the few whose bounds overlap, their objects) was written or last read
// long before, and each level is found only from the one before. So the queries run together, a
// level at a time, asking for the next level of all of them before using any of it.
void PhysicsWorld::QueryBodies() {
    Slot* const slots = _slots.data();
    const std::uint32_t count = static_cast<std::uint32_t>(_slots.size());
    _queries.clear();
    for (const std::uint32_t i : _queriers) {
        const Slot& self = slots[i];
        if (!self.Alive || (!self.Filed && !self.Oversize)) {
            continue;
        }
        Query q;
        q.Slot = i;
        q.Bounds = BoundsOf(i);
        q.Range = _grid.RangeOf(q.Bounds);
        q.Everything = self.Oversize || q.Range.Count() > static_cast<std::int64_t>(count);
        if (!q.Everything) {
            ForEachCellOf(q.Range, [&](int x, int y, int z) { _grid.Prefetch(x, y, z); });
        }
        _queries.push_back(q);
    }
    _cellItems.clear();
    for (Query& q : _queries) {
        q.CellsBegin = static_cast<std::uint32_t>(_cellItems.size());
        if (!q.Everything) {
            ForEachCellOf(q.Range, [&](int x, int y, int z) {
                const std::span<const std::uint32_t> items = _grid.Items(x, y, z);
                if (!items.empty()) {
                    __builtin_prefetch(items.data());
                    _cellItems.push_back(items);
                }
            });
        }
        q.CellsEnd = static_cast<std::uint32_t>(_cellItems.size());
    }
    _candidates.clear();
    for (Query& q : _queries) {
        q.CandidatesBegin = static_cast<std::uint32_t>(_candidates.size());
        for (std::uint32_t c = q.CellsBegin; c < q.CellsEnd; ++c) {
            for (const std::uint32_t j : _cellItems[c]) {
                __builtin_prefetch(&slots[j]);
                _candidates.push_back(j);
            }
        }
        q.CandidatesEnd = static_cast<std::uint32_t>(_candidates.size());
    }
    _pairs.clear();
    for (const Query& q : _queries) {
        const std::uint32_t i = q.Slot;
        const std::uint32_t stamp = ++_queryStamp;
        slots[i].QueryStamp = stamp;
        auto consider = [&](std::uint32_t j) {
            Slot& other = slots[j];
            if (other.QueryStamp == stamp) {
                return;
            }
            other.QueryStamp = stamp;
            if (j < i && other.BodyStamp == _bodyStamp) {
                return; // found by that one's own query
            }
            if (other.Type == ShapeType::Sphere ? !SphereMeets(other.Sphere, q.Bounds)
                                                : !q.Bounds.Overlaps(BoundsOf(j))) {
                return;
            }
            __builtin_prefetch(&_info[i]);
            __builtin_prefetch(&_info[j]);
            _pairs.push_back({i, j});
        };
        if (q.Everything) {
            for (std::uint32_t j = 0; j < count; ++j) {
                if (slots[j].Alive && (slots[j].Filed || slots[j].Oversize)) {
                    consider(j);
                }
            }
            continue;
        }
        for (std::uint32_t k = q.CandidatesBegin; k < q.CandidatesEnd; ++k) {
            consider(_candidates[k]);
        }
        for (const std::uint32_t j : _oversize) {
            consider(j);
        }
    }
    for (const auto& [i, j] : _pairs) {
        PrefetchFilters(i);
        PrefetchFilters(j);
    }
    for (const auto& [i, j] : _pairs) {
        TestPair(i, j);
    }
}

// What TestPair reads from the scene for a slot: its object (the layer) and collider (the flag).
inline void PhysicsWorld::PrefetchFilters(std::uint32_t slot) const {
    __builtin_prefetch(&_info[slot].Object->Components()); // beside the layer
    __builtin_prefetch(&_slots[slot].Component->IsTrigger);
}

void PhysicsWorld::Diff() {
    _events.clear();
    _nextContacts.clear();
    std::size_t o = 0;
    std::size_t n = 0;
    auto addEvent = [&](const ContactRecord& record, EventType type, std::uint8_t pending) {
        if (pending != 0) {
            _events.push_back({record, type, pending});
        }
    };
    while (o < _contacts.size() || n < _found.size()) {
        const bool takeOld = n == _found.size() || (o < _contacts.size() && KeyLess(_contacts[o], _found[n]));
        const bool takeNew = o == _contacts.size() || (n < _found.size() && KeyLess(_found[n], _contacts[o]));
        if (takeOld) {
            addEvent(_contacts[o], EventType::Exit, _contacts[o].Seen);
            ++o;
        } else if (takeNew) {
            _nextContacts.push_back(_found[n]);
            addEvent(_found[n], EventType::Enter, 3);
            ++n;
        } else {
            const ContactRecord& old = _contacts[o];
            ContactRecord current = _found[n];
            if (current.PairKind == old.PairKind) {
                current.Seen = old.Seen;
                _nextContacts.push_back(current);
                addEvent(current, EventType::Stay, current.Seen);
            } else {
                addEvent(old, EventType::Exit, old.Seen);
                _nextContacts.push_back(current);
                addEvent(current, EventType::Enter, 3);
            }
            ++o;
            ++n;
        }
    }
    _contacts.swap(_nextContacts);
}

// ---- Reports -----------------------------------------------------------------------------------

// A component's type is its exact C++ type, so where the interface sits inside it is the same for
// every component of that type: found once by dynamic_cast (slow: it compares type names), then
// kept, in a small direct-mapped table in front of the list of every type seen.
inline IPhysicsListener* PhysicsWorld::ListenerOf(Scene::Component& component, const Scene::ComponentType& type) {
    const std::uint64_t hash = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&type)) * 0x9E3779B97F4A7C15ull;
    ListenerType& cached = _listenerCache[hash >> 60]; // the top 4 bits: ListenerCacheSize entries
    if (cached.Type != &type) {
        cached = FindListenerType(component, type);
    }
    return cached.Listens ? reinterpret_cast<IPhysicsListener*>(reinterpret_cast<char*>(&component) + cached.Offset)
                          : nullptr;
}

PhysicsWorld::ListenerType PhysicsWorld::FindListenerType(Scene::Component& component,
                                                          const Scene::ComponentType& type) {
    for (const ListenerType& known : _listenerTypes) {
        if (known.Type == &type) {
            return known;
        }
    }
    IPhysicsListener* listener = dynamic_cast<IPhysicsListener*>(&component);
    ListenerType entry;
    entry.Type = &type;
    entry.Listens = listener != nullptr;
    entry.Offset =
        listener != nullptr ? reinterpret_cast<char*>(listener) - reinterpret_cast<char*>(&component) : 0;
    _listenerTypes.push_back(entry);
    return entry;
}

void PhysicsWorld::Notify(std::uint32_t selfSlot, Collider& other, std::uint32_t otherSlot,
                          std::uint32_t otherGeneration, Kind kind, EventType type,
                          const Geometry::Contact& touch, bool selfIsA) {
    const std::uint32_t selfGeneration = _info[selfSlot].Generation;
    Collider* self = _slots[selfSlot].Component;
    Scene::GameObject& object = self->GetGameObject();
    // The other side is either alive in its slot or is the collider being removed right now.
    const bool otherLeaving = !SlotValid(otherSlot, otherGeneration);
    auto stillValid = [&] {
        return SlotValid(selfSlot, selfGeneration) &&
               (otherLeaving || SlotValid(otherSlot, otherGeneration)) && object.ActiveInHierarchy();
    };
    if (!object.ActiveInHierarchy()) {
        return;
    }
    auto each = [&](auto&& call) {
        const auto& components = object.Components();
        for (std::size_t i = 1; i < components.size(); ++i) {
            Scene::Component* component = components[i];
            const Scene::ComponentType& componentType = component->Type();
            IPhysicsListener* listener = ListenerOf(*component, componentType);
            if (listener == nullptr) {
                continue;
            }
            if (componentType.IsBehaviour && !static_cast<Scene::Behaviour*>(component)->IsActiveAndEnabled()) {
                continue;
            }
            call(*listener);
            if (!stillValid()) {
                return;
            }
        }
    };
    if (kind == Kind::Trigger) {
        switch (type) {
        case EventType::Enter:
            each([&](IPhysicsListener& listener) { listener.OnTriggerEnter(other); });
            break;
        case EventType::Stay:
            each([&](IPhysicsListener& listener) { listener.OnTriggerStay(other); });
            break;
        case EventType::Exit:
            each([&](IPhysicsListener& listener) { listener.OnTriggerExit(other); });
            break;
        }
        return;
    }
    // Only solid pairs carry a Collision (its Refs cost a count each way).
    Collision collision;
    collision.OtherCollider = &other;
    collision.ThisCollider = self;
    collision.Point = touch.Point;
    collision.Normal = selfIsA ? -touch.Normal : touch.Normal;
    collision.Depth = touch.Depth;
    switch (type) {
    case EventType::Enter:
        each([&](IPhysicsListener& listener) { listener.OnCollisionEnter(collision); });
        break;
    case EventType::Stay:
        each([&](IPhysicsListener& listener) { listener.OnCollisionStay(collision); });
        break;
    case EventType::Exit:
        each([&](IPhysicsListener& listener) { listener.OnCollisionExit(collision); });
        break;
    }
}

void PhysicsWorld::DeliverEvent(Event& event) {
    for (int side = 0; side < 2; ++side) {
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << side);
        if ((event.Pending & bit) == 0) {
            continue;
        }
        event.Pending = static_cast<std::uint8_t>(event.Pending & ~bit);
        const ContactRecord& r = event.Record;
        const bool selfIsA = side == 0;
        const std::uint32_t selfSlot = selfIsA ? r.SlotA : r.SlotB;
        const std::uint32_t otherSlot = selfIsA ? r.SlotB : r.SlotA;
        const std::uint32_t otherGeneration = selfIsA ? r.GenB : r.GenA;
        if (!SlotValid(selfSlot, selfIsA ? r.GenA : r.GenB) || !SlotValid(otherSlot, otherGeneration)) {
            continue;
        }
        if (event.Type == EventType::Enter) {
            // Mark before the call: a removal inside it must send this side its exit.
            auto it = std::lower_bound(
                _contacts.begin(), _contacts.end(), r,
                [](const ContactRecord& a, const ContactRecord& b) { return KeyLess(a, b); });
            if (it == _contacts.end() || it->IdA != r.IdA || it->IdB != r.IdB) {
                continue;
            }
            it->Seen = static_cast<std::uint8_t>(it->Seen | bit);
        }
        Notify(selfSlot, *_slots[otherSlot].Component, otherSlot, otherGeneration, r.PairKind, event.Type,
               r.Touch, selfIsA);
    }
}

void PhysicsWorld::DeliverAll() {
    // The listeners of this step's reports live in scene objects the step has not touched: ask for
    // them a level at a time for all reports together (object, component list, components) rather
    // than waiting on each in turn.
    for (const Event& event : _events) {
        __builtin_prefetch(&_info[event.Record.SlotA].Object->Components());
        __builtin_prefetch(&_info[event.Record.SlotB].Object->Components());
    }
    for (const Event& event : _events) {
        __builtin_prefetch(_info[event.Record.SlotA].Object->Components().data());
        __builtin_prefetch(_info[event.Record.SlotB].Object->Components().data());
    }
    for (const Event& event : _events) {
        for (const std::uint32_t slot : {event.Record.SlotA, event.Record.SlotB}) {
            const auto& components = _info[slot].Object->Components();
            for (std::size_t i = 1; i < components.size(); ++i) {
                __builtin_prefetch(components[i]);
                __builtin_prefetch(reinterpret_cast<const char*>(components[i]) + 64);
            }
        }
    }
    _delivering = true;
    // Index loop: reports never add events, but removals inside them clear pending sides.
    for (std::size_t i = 0; i < _events.size(); ++i) {
        if (_events[i].Pending != 0) {
            DeliverEvent(_events[i]);
        }
    }
    _events.clear();
    _delivering = false;
}

// ---- Step --------------------------------------------------------------------------------------

void PhysicsWorld::PhysicsStep(float fixedDeltaTime) {
    (void)fixedDeltaTime; // no dynamics: a step is the same whatever its length
    Step();
}

void PhysicsWorld::Step() {
    if (_stepping) {
        Core::Log::Error("PhysicsWorld: Step was called from inside a contact callback; ignored");
        return;
    }
    _stepping = true;
    ++_stepCount;
    MarkBodies();
    SyncTransforms();
    FindPairs();
    Diff();
    DeliverAll();
    _stepping = false;
}

bool PhysicsWorld::AreInContact(const Collider& a, const Collider& b) const {
    ContactRecord key;
    key.IdA = std::min(a.InstanceId(), b.InstanceId());
    key.IdB = std::max(a.InstanceId(), b.InstanceId());
    auto it = std::lower_bound(_contacts.begin(), _contacts.end(), key,
                               [](const ContactRecord& x, const ContactRecord& y) { return KeyLess(x, y); });
    return it != _contacts.end() && it->IdA == key.IdA && it->IdB == key.IdB;
}

// ---- Rays --------------------------------------------------------------------------------------

// Calls visit(slot, limit&) once per candidate collider in the order the ray reaches their cells;
// `limit` is the distance beyond which nothing more is wanted (visit may lower it).
template <class Visit>
void PhysicsWorld::VisitRay(Vector3 origin, Vector3 dir, float maxDistance, Visit&& visit) {
    const std::uint32_t stamp = ++_queryStamp;
    float limit = maxDistance;
    auto once = [&](std::uint32_t slot) {
        Slot& entry = _slots[slot];
        if (entry.QueryStamp != stamp) {
            entry.QueryStamp = stamp;
            visit(slot, limit);
        }
    };
    for (const std::uint32_t slot : _oversize) {
        once(slot);
    }
    if (!_hasContent) {
        return;
    }
    float t0 = 0.0f;
    float t1 = limit;
    if (!ClipToBox(_contentBounds, origin, dir, t0, t1)) {
        return;
    }
    const CellRange& bounds = _contentCells;
    const float cell = _grid.CellSize();
    const Vector3 start = origin + dir * t0;
    int c[3] = {_grid.CoordinateOf(start.x), _grid.CoordinateOf(start.y), _grid.CoordinateOf(start.z)};
    int step[3];
    float tMax[3];
    float tDelta[3];
    for (int i = 0; i < 3; ++i) {
        c[i] = std::clamp(c[i], static_cast<int>(bounds.Lo[i]), static_cast<int>(bounds.Hi[i]));
        const float d = Comp(dir, i);
        const float p = Comp(origin, i);
        if (d > 1e-12f) {
            step[i] = 1;
            tMax[i] = (_grid.CellStart(c[i] + 1) - p) / d;
            tDelta[i] = cell / d;
        } else if (d < -1e-12f) {
            step[i] = -1;
            tMax[i] = (_grid.CellStart(c[i]) - p) / d;
            tDelta[i] = -cell / d;
        } else {
            step[i] = 0;
            tMax[i] = Infinity;
            tDelta[i] = Infinity;
        }
    }
    for (;;) {
        for (const std::uint32_t slot : _grid.Items(c[0], c[1], c[2])) {
            once(slot);
        }
        const int axis = tMax[0] <= tMax[1] ? (tMax[0] <= tMax[2] ? 0 : 2) : (tMax[1] <= tMax[2] ? 1 : 2);
        const float leave = tMax[axis];
        // Whatever lies in later cells is farther than the point where the ray leaves this one.
        if (leave >= limit || leave > t1 || step[axis] == 0) {
            return;
        }
        c[axis] += step[axis];
        if (c[axis] < bounds.Lo[axis] || c[axis] > bounds.Hi[axis]) {
            return;
        }
        tMax[axis] += tDelta[axis];
    }
}

namespace {
bool ValidRay(Vector3 origin, Vector3& direction, float maxDistance) {
    if (!origin.IsFinite() || !direction.IsFinite() || !(maxDistance >= 0.0f)) {
        return false;
    }
    const float length = direction.Magnitude();
    if (!(length > 1e-12f)) {
        return false;
    }
    direction = direction / length;
    return true;
}
} // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           LayerMask mask, QueryTriggers triggers) {
    if (!ValidRay(origin, direction, maxDistance)) {
        return false;
    }
    const bool hitTriggers = triggers == QueryTriggers::Collide ||
                             (triggers == QueryTriggers::UseWorldSetting && _settings.QueriesHitTriggers);
    bool found = false;
    std::uint64_t bestId = 0;
    VisitRay(origin, direction, maxDistance, [&](std::uint32_t slot, float& limit) {
        // The shape first: it is in the world's arrays, the layer and flag in the scene's objects.
        Geometry::RayHit h;
        const Slot& s = _slots[slot];
        if (!(s.Type == ShapeType::Sphere ? Geometry::Raycast(s.Sphere, origin, direction, limit, h)
                                          : Geometry::Raycast(ShapeOf(slot), origin, direction, limit, h))) {
            return;
        }
        const Info& info = _info[slot];
        Collider* collider = _slots[slot].Component;
        if (!mask.Contains(info.Object->Layer()) || (collider->IsTrigger && !hitTriggers)) {
            return;
        }
        if (found && (h.Distance > hit.Distance || (h.Distance == hit.Distance && info.Id > bestId))) {
            return;
        }
        found = true;
        bestId = info.Id;
        hit.Collider = collider;
        hit.Point = h.Point;
        hit.Normal = h.Normal;
        hit.Distance = h.Distance;
        limit = h.Distance;
    });
    return found;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                           QueryTriggers triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

std::size_t PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& hits,
                                     float maxDistance, LayerMask mask, QueryTriggers triggers) {
    hits.clear();
    if (!ValidRay(origin, direction, maxDistance)) {
        return 0;
    }
    const bool hitTriggers = triggers == QueryTriggers::Collide ||
                             (triggers == QueryTriggers::UseWorldSetting && _settings.QueriesHitTriggers);
    VisitRay(origin, direction, maxDistance, [&](std::uint32_t slot, float& limit) {
        Geometry::RayHit h;
        const Slot& s = _slots[slot];
        if (!(s.Type == ShapeType::Sphere ? Geometry::Raycast(s.Sphere, origin, direction, limit, h)
                                          : Geometry::Raycast(ShapeOf(slot), origin, direction, limit, h))) {
            return;
        }
        Collider* collider = s.Component;
        if (mask.Contains(_info[slot].Object->Layer()) && (!collider->IsTrigger || hitTriggers)) {
            hits.push_back({collider, h.Point, h.Normal, h.Distance});
        }
    });
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.Distance != b.Distance ? a.Distance < b.Distance
                                        : a.Collider->InstanceId() < b.Collider->InstanceId();
    });
    return hits.size();
}

} // namespace Engine::Physics
