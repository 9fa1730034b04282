#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"

namespace Engine::Physics {

namespace {

using Core::Vector3;
using Geometry::Aabb;

bool KeyLess(const auto& a, const auto& b) { return a.IdA != b.IdA ? a.IdA < b.IdA : a.IdB < b.IdB; }

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(const Aabb& b) { return IsFinite(b.Min) && IsFinite(b.Max); }

Aabb Union(const Aabb& a, const Aabb& b) { return {Vector3::Min(a.Min, b.Min), Vector3::Max(a.Max, b.Max)}; }

float Comp(Vector3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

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

// ---- Construction ------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene::Runtime& runtime) : _runtime(runtime) {
    _colliderTypes[0] = &Scene::ComponentTypeOf<SphereCollider>();
    _colliderTypes[1] = &Scene::ComponentTypeOf<BoxCollider>();
    _colliderTypes[2] = &Scene::ComponentTypeOf<CapsuleCollider>();
    _grid.Reset(1.0f);
    if (runtime.Services().Get<PhysicsWorld>() != nullptr) {
        Core::Log::Error("PhysicsWorld: this Runtime already has a PhysicsWorld; the new one is not registered "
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
    for (Entry& entry : _entries) {
        if (entry.Alive) {
            entry.Component->_world = nullptr;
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

PhysicsWorld* PhysicsWorld::Find(Scene::Runtime& runtime) { return runtime.Services().Get<PhysicsWorld>(); }

// ---- Membership --------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider._world != nullptr) {
        return;
    }
    std::uint32_t slot;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(_entries.size());
        _entries.emplace_back();
    }
    Entry& entry = _entries[slot];
    const std::uint32_t generation = entry.Generation + 1;
    entry = Entry{};
    entry.Generation = generation;
    entry.Component = &collider;
    entry.Xform = &collider.GetTransform();
    entry.Object = &collider.GetGameObject();
    entry.Id = collider.InstanceId();
    entry.Alive = true;
    collider._world = this;
    collider._slot = slot;
    ++_colliderCount;
    SyncEntry(slot);
    PlaceInGrid(slot);
}

void PhysicsWorld::ForgetCollider(Collider& collider) {
    const std::uint32_t slot = collider._slot;
    Entry& entry = _entries[slot];
    TakeOutOfGrid(slot);
    entry.Alive = false;
    entry.Component = nullptr;
    collider._world = nullptr;
    _freeSlots.push_back(slot);
    --_colliderCount;
    const std::uint32_t generation = entry.Generation;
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
    const std::uint32_t slot = collider._slot;
    const std::uint32_t generation = _entries[slot].Generation;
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
    TakeOutOfGrid(slot);
    _entries[slot].Alive = false;
    _entries[slot].Component = nullptr;
    collider._world = nullptr;
    _freeSlots.push_back(slot);
    --_colliderCount;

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
    body._world = this;
    body._index = static_cast<std::uint32_t>(_bodies.size());
    _bodies.push_back(&body);
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    if (body._world != this) {
        return;
    }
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
            Entry& entry = _entries[collider->_slot];
            entry.Body = &body;
            entry.BodyStamp = _bodyStamp;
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
    ++_bodyStamp;
    for (const Rigidbody* body : _bodies) {
        MarkBodyTree(body->GetGameObject(), body->GetGameObject(), true);
    }
}

// ---- Poses and the grid ------------------------------------------------------------------------

void PhysicsWorld::SyncEntry(std::uint32_t slot) {
    Entry& entry = _entries[slot];
    entry.Layer = entry.Object->Layer();
    entry.Trigger = entry.Component->IsTrigger;
    entry.Body = entry.BodyStamp == _bodyStamp ? entry.Body : nullptr;
    entry.Component->BuildShape(*entry.Xform, entry.Shape);
    entry.Bounds = Geometry::BoundsOf(entry.Shape);
}

void PhysicsWorld::TakeOutOfGrid(std::uint32_t slot) {
    Entry& entry = _entries[slot];
    if (entry.InCells) {
        _grid.Remove(slot, entry.Cells);
        entry.InCells = false;
    }
    if (entry.Oversize) {
        const std::uint32_t last = _oversize.back();
        _oversize[entry.OversizeIndex] = last;
        _entries[last].OversizeIndex = entry.OversizeIndex;
        _oversize.pop_back();
        entry.Oversize = false;
    }
}

void PhysicsWorld::PlaceInGrid(std::uint32_t slot) {
    Entry& entry = _entries[slot];
    if (!IsFinite(entry.Bounds)) {
        TakeOutOfGrid(slot);
        if (!entry.ReportedBadPose) {
            entry.ReportedBadPose = true;
            Core::Log::Error("PhysicsWorld: the collider's world pose is not finite; it takes no part until it is",
                             entry.Object->Name());
        }
        return;
    }
    const CellRange range = _grid.RangeOf(entry.Bounds);
    if (range.Count() > MaxCellsPerCollider) {
        if (entry.InCells) {
            _grid.Remove(slot, entry.Cells);
            entry.InCells = false;
        }
        if (!entry.Oversize) {
            entry.Oversize = true;
            entry.OversizeIndex = static_cast<std::uint32_t>(_oversize.size());
            _oversize.push_back(slot);
        }
        return;
    }
    if (entry.Oversize) {
        TakeOutOfGrid(slot);
    }
    if (entry.InCells && range == entry.Cells) {
        return;
    }
    if (entry.InCells) {
        _grid.Remove(slot, entry.Cells);
    }
    _grid.Insert(slot, range);
    entry.Cells = range;
    entry.InCells = true;
    _contentBounds = _hasContent ? Union(_contentBounds, entry.Bounds) : entry.Bounds;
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
        for (const Entry& entry : _entries) {
            if (entry.Alive && IsFinite(entry.Bounds)) {
                const Vector3 e = entry.Bounds.Max - entry.Bounds.Min;
                _sizes.push_back(std::max({e.x, e.y, e.z}));
            }
        }
        _sizedForCount = _colliderCount;
        if (_sizes.empty()) {
            return;
        }
        auto middle = _sizes.begin() + static_cast<std::ptrdiff_t>(_sizes.size() / 2);
        std::nth_element(_sizes.begin(), middle, _sizes.end());
        cell = *middle > 0.0f ? std::clamp(2.0f * *middle, 0.01f, 1.0e5f) : 1.0f;
        // Small drifts are not worth a rebuild.
        const float current = _grid.CellSize();
        if (cell > current * 0.75f && cell < current * 1.33f) {
            return;
        }
    } else if (cell == _grid.CellSize()) {
        return;
    }
    _grid.Reset(cell);
    for (Entry& entry : _entries) {
        entry.InCells = false;
    }
    for (std::uint32_t slot = 0; slot < _entries.size(); ++slot) {
        if (_entries[slot].Alive) {
            PlaceInGrid(slot);
        }
    }
}

void PhysicsWorld::SyncTransforms() {
    _hasContent = false;
    for (std::uint32_t slot = 0; slot < _entries.size(); ++slot) {
        if (_entries[slot].Alive) {
            SyncEntry(slot);
        }
    }
    ChooseCellSize();
    for (std::uint32_t slot = 0; slot < _entries.size(); ++slot) {
        if (_entries[slot].Alive) {
            PlaceInGrid(slot);
            // Unmoved entries skip the grid; their bounds still count for the content box.
            const Entry& entry = _entries[slot];
            if (entry.InCells) {
                _contentBounds = _hasContent ? Union(_contentBounds, entry.Bounds) : entry.Bounds;
                _hasContent = true;
            }
        }
    }
}

// ---- Pairs -------------------------------------------------------------------------------------

void PhysicsWorld::TestPair(std::uint32_t i, std::uint32_t j) {
    const Entry& a = _entries[i];
    const Entry& b = _entries[j];
    if (!a.Bounds.Overlaps(b.Bounds) || a.Object == b.Object || (a.Body != nullptr && a.Body == b.Body) ||
        !_matrix.Collides(a.Layer, b.Layer)) {
        return;
    }
    const bool aFirst = a.Id < b.Id;
    const Entry& first = aFirst ? a : b;
    const Entry& second = aFirst ? b : a;
    ContactRecord record;
    record.PairKind = a.Trigger || b.Trigger ? Kind::Trigger : Kind::Collision;
    if (!Geometry::Intersect(first.Shape, second.Shape, record.PairKind == Kind::Collision ? &record.Touch : nullptr)) {
        return;
    }
    record.IdA = first.Id;
    record.IdB = second.Id;
    record.SlotA = aFirst ? i : j;
    record.SlotB = aFirst ? j : i;
    record.GenA = first.Generation;
    record.GenB = second.Generation;
    _found.push_back(record);
}

void PhysicsWorld::FindPairs() {
    _found.clear();
    const std::uint32_t count = static_cast<std::uint32_t>(_entries.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        Entry& self = _entries[i];
        if (!self.Alive || !IsQuerier(self) || (!self.InCells && !self.Oversize)) {
            continue;
        }
        const std::uint32_t stamp = ++_queryStamp;
        self.QueryStamp = stamp;
        auto consider = [&](std::uint32_t j) {
            Entry& other = _entries[j];
            if (other.QueryStamp == stamp) {
                return;
            }
            other.QueryStamp = stamp;
            if (IsQuerier(other) && j < i) {
                return; // found by that one's own query
            }
            TestPair(i, j);
        };
        const CellRange range = _grid.RangeOf(self.Bounds);
        if (self.Oversize || range.Count() > static_cast<std::int64_t>(count)) {
            for (std::uint32_t j = 0; j < count; ++j) {
                if (_entries[j].Alive && (_entries[j].InCells || _entries[j].Oversize)) {
                    consider(j);
                }
            }
            continue;
        }
        for (int x = range.Lo[0]; x <= range.Hi[0]; ++x) {
            for (int y = range.Lo[1]; y <= range.Hi[1]; ++y) {
                for (int z = range.Lo[2]; z <= range.Hi[2]; ++z) {
                    if (const auto* items = _grid.Items(x, y, z)) {
                        for (const std::uint32_t j : *items) {
                            consider(j);
                        }
                    }
                }
            }
        }
        for (const std::uint32_t j : _oversize) {
            consider(j);
        }
    }
    std::sort(_found.begin(), _found.end(), [](const ContactRecord& a, const ContactRecord& b) { return KeyLess(a, b); });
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

void PhysicsWorld::Notify(std::uint32_t selfSlot, Collider& other, std::uint32_t otherSlot,
                          std::uint32_t otherGeneration, Kind kind, EventType type, const Geometry::Contact& touch,
                          bool selfIsA) {
    const std::uint32_t selfGeneration = _entries[selfSlot].Generation;
    Collider* self = _entries[selfSlot].Component;
    Scene::GameObject& object = self->GetGameObject();
    // The other side is either alive in its slot or is the collider being removed right now.
    const bool otherLeaving = !SlotValid(otherSlot, otherGeneration);
    auto stillValid = [&] {
        return SlotValid(selfSlot, selfGeneration) && (otherLeaving || SlotValid(otherSlot, otherGeneration)) &&
               object.ActiveInHierarchy();
    };
    if (!object.ActiveInHierarchy()) {
        return;
    }
    Collision collision;
    if (kind == Kind::Collision) {
        collision.OtherCollider = &other;
        collision.ThisCollider = self;
        collision.Point = touch.Point;
        collision.Normal = selfIsA ? -touch.Normal : touch.Normal;
        collision.Depth = touch.Depth;
    }
    const auto& components = object.Components();
    for (std::size_t i = 1; i < components.size(); ++i) {
        Scene::Component* component = components[i];
        const Scene::ComponentType& componentType = component->Type();
        IPhysicsListener* listener = nullptr;
        bool known = false;
        for (const auto& [seen, listens] : _listenerTypes) {
            if (seen == &componentType) {
                known = true;
                if (listens) {
                    listener = dynamic_cast<IPhysicsListener*>(component);
                }
                break;
            }
        }
        if (!known) {
            listener = dynamic_cast<IPhysicsListener*>(component);
            _listenerTypes.emplace_back(&componentType, listener != nullptr);
        }
        if (listener == nullptr) {
            continue;
        }
        if (componentType.IsBehaviour && !static_cast<Scene::Behaviour*>(component)->IsActiveAndEnabled()) {
            continue;
        }
        if (kind == Kind::Trigger) {
            switch (type) {
            case EventType::Enter:
                listener->OnTriggerEnter(other);
                break;
            case EventType::Stay:
                listener->OnTriggerStay(other);
                break;
            case EventType::Exit:
                listener->OnTriggerExit(other);
                break;
            }
        } else {
            switch (type) {
            case EventType::Enter:
                listener->OnCollisionEnter(collision);
                break;
            case EventType::Stay:
                listener->OnCollisionStay(collision);
                break;
            case EventType::Exit:
                listener->OnCollisionExit(collision);
                break;
            }
        }
        if (!stillValid()) {
            return;
        }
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
            auto it = std::lower_bound(_contacts.begin(), _contacts.end(), r,
                                       [](const ContactRecord& a, const ContactRecord& b) { return KeyLess(a, b); });
            if (it == _contacts.end() || it->IdA != r.IdA || it->IdB != r.IdB) {
                continue;
            }
            it->Seen = static_cast<std::uint8_t>(it->Seen | bit);
        }
        Notify(selfSlot, *_entries[otherSlot].Component, otherSlot, otherGeneration, r.PairKind, event.Type, r.Touch,
               selfIsA);
    }
}

void PhysicsWorld::DeliverAll() {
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
        Entry& entry = _entries[slot];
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
    const CellRange bounds = _grid.RangeOf(_contentBounds);
    const float cell = _grid.CellSize();
    const Vector3 start = origin + dir * t0;
    int c[3] = {_grid.CoordinateOf(start.x), _grid.CoordinateOf(start.y), _grid.CoordinateOf(start.z)};
    int step[3];
    float tMax[3];
    float tDelta[3];
    for (int i = 0; i < 3; ++i) {
        c[i] = std::clamp(c[i], bounds.Lo[i], bounds.Hi[i]);
        const float d = Comp(dir, i);
        const float p = Comp(origin, i);
        if (d > 1e-12f) {
            step[i] = 1;
            tMax[i] = (static_cast<float>(c[i] + 1) * cell - p) / d;
            tDelta[i] = cell / d;
        } else if (d < -1e-12f) {
            step[i] = -1;
            tMax[i] = (static_cast<float>(c[i]) * cell - p) / d;
            tDelta[i] = -cell / d;
        } else {
            step[i] = 0;
            tMax[i] = Infinity;
            tDelta[i] = Infinity;
        }
    }
    for (;;) {
        if (const auto* items = _grid.Items(c[0], c[1], c[2])) {
            for (const std::uint32_t slot : *items) {
                once(slot);
            }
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
    if (!IsFinite(origin) || !IsFinite(direction) || !(maxDistance >= 0.0f)) {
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

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                           QueryTriggers triggers) {
    if (!ValidRay(origin, direction, maxDistance)) {
        return false;
    }
    const bool hitTriggers = triggers == QueryTriggers::Collide ||
                             (triggers == QueryTriggers::UseWorldSetting && _settings.QueriesHitTriggers);
    bool found = false;
    std::uint64_t bestId = 0;
    VisitRay(origin, direction, maxDistance, [&](std::uint32_t slot, float& limit) {
        const Entry& entry = _entries[slot];
        if (!mask.Contains(entry.Object->Layer()) || (entry.Component->IsTrigger && !hitTriggers)) {
            return;
        }
        Geometry::RayHit h;
        if (!Geometry::Raycast(entry.Shape, origin, direction, limit, h)) {
            return;
        }
        if (found && (h.Distance > hit.Distance || (h.Distance == hit.Distance && entry.Id > bestId))) {
            return;
        }
        found = true;
        bestId = entry.Id;
        hit.Collider = entry.Component;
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
        const Entry& entry = _entries[slot];
        if (!mask.Contains(entry.Object->Layer()) || (entry.Component->IsTrigger && !hitTriggers)) {
            return;
        }
        Geometry::RayHit h;
        if (Geometry::Raycast(entry.Shape, origin, direction, limit, h)) {
            hits.push_back({entry.Component, h.Point, h.Normal, h.Distance});
        }
    });
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.Distance != b.Distance ? a.Distance < b.Distance : a.Collider->InstanceId() < b.Collider->InstanceId();
    });
    return hits.size();
}

} // namespace Engine::Physics
