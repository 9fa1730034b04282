#pragma once
// World: owns the entities, one pool per component type and the shared filters.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/ecs/Assert.h"
#include "engine/ecs/Entity.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Pool.h"
#include "engine/ecs/TypeName.h"

namespace Engine::Ecs {

namespace Detail {
// Every world that exists, by slot. Handles (Entity, WorldRef) keep a slot and a serial; a slot
// whose serial differs from the handle's belongs to a later world, so the handle's world is gone.
// Indexed afresh on every use (the table may grow); main thread only.
struct WorldSlot {
    World* Target = nullptr;
    std::uint32_t Serial = 0; // 0: free
};
inline std::vector<WorldSlot> WorldSlots;
inline std::vector<std::uint32_t> FreeWorldSlots;
inline std::uint32_t LastWorldSerial = 0;

inline World* FindWorld(std::uint32_t slot, std::uint32_t serial) {
    if (serial == 0 || slot >= WorldSlots.size()) return nullptr;
    const WorldSlot& entry = WorldSlots[slot];
    return entry.Serial == serial ? entry.Target : nullptr;
}
} // namespace Detail

struct WorldConfig {
    int EntityCapacity = 512; // reserved up front; the world grows past it when needed
};

// Single-threaded: every call comes from the main thread.
//
// Steady state allocates nothing: entity ids are recycled (with a new generation), pools and filters
// keep their capacity, so once a frame's peak counts have been reached, creating and destroying
// entities and adding and removing components reuse memory.
//
// Tear-down: Destroy() destroys every remaining entity, releasing all components (AutoReset hooks run),
// then frees pools and filters. Afterwards every handle reads not alive, and pool and filter
// references obtained before are dangling: destroy system groups (which hold filters) first. Entity
// handles and WorldRefs stay safe to ask after the world is deleted: they read not alive / null.
class World {
public:
    explicit World(WorldConfig config = {});
    ~World(); // Destroy() unless done
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A new alive entity without components. @warning asserts on a destroyed world (release: null).
    Entity NewEntity();
    int AliveCount() const { return _aliveCount; }
    // The alive entity with this id (as in Pool::Owners()), or a null handle.
    Entity GetEntity(std::int32_t id);

    void Destroy();
    bool IsDestroyed() const { return _destroyed; }

    // The pool of T in this world, created on first use.
    template <class T> Pool<T>& GetPool();
    // Removes T from every entity that carries it: the one-frame step. Costs per carrier, not per
    // entity of the world. Entities left without components cease to exist.
    template <class T> void RemoveAll();

    // The one shared filter of these type lists, created (and filled with the matching entities, in id
    // order) on first use. The reference is valid until Destroy().
    template <class IncT, class ExcT = Exc<>> EcsFilter<IncT, ExcT>& GetFilter();

    // Demangled component type names of an entity, in pool order; empty when the handle is dead.
    std::vector<std::string> ComponentNames(Entity entity) const;
    // "Entity 12:3 [Position, Velocity]"; "Entity 12:3 (dead)" for a stale handle.
    std::string Describe(Entity entity) const;
    // Every alive entity's id, generation and components (type names and records, see
    // engine/core/StateHash.h), in an order that does not depend on how pools were created.
    void HashState(Core::StateHasher& hasher) const;
    int PoolCount() const { return static_cast<int>(_pools.size()); }
    int FilterCount() const { return static_cast<int>(_filterList.size()); }
    // Unique for the life of the process; handles compare it to tell this world from a later one.
    std::uint32_t Serial() const { return _serial; }
    std::uint32_t Slot() const { return _slot; }

private:
    friend class Entity;
    friend class FilterBase;

    struct EntityData {
        std::uint32_t Generation = 1; // bumped when the id is freed: stale handles stop matching
        std::int32_t ComponentCount = 0;
        bool Alive = false;
        bool Destroying = false; // inside DestroyEntity: the last removal must not free the id early
    };

    bool IsAliveRaw(std::int32_t id, std::uint32_t generation) const {
        const auto index = static_cast<std::size_t>(id);
        return index < _entities.size() && _entities[index].Generation == generation &&
               _entities[index].Alive;
    }
    template <class T> Pool<T>* FindPool() const {
        const auto type = static_cast<std::size_t>(ComponentTypeIndex<T>());
        return type < _poolsByType.size() ? static_cast<Pool<T>*>(_poolsByType[type]) : nullptr;
    }

    template <class T> T& GetComponent(std::int32_t id, std::uint32_t generation);
    template <class T> bool HasComponent(std::int32_t id, std::uint32_t generation) const;
    template <class T> void DelComponent(std::int32_t id, std::uint32_t generation);
    void DestroyEntity(std::int32_t id, std::uint32_t generation);

    void Attached(PoolBase& pool, std::int32_t id, std::uint32_t generation) {
        const auto index = static_cast<std::size_t>(id);
        ++_entities[index].ComponentCount;
        _masks[MaskWord(index, pool._index)] |= MaskBit(pool._index);
        if (pool.HasFilters()) NotifyAdded(pool, id, generation);
    }
    void Detached(PoolBase& pool, std::int32_t id) {
        const auto index = static_cast<std::size_t>(id);
        _masks[MaskWord(index, pool._index)] &= ~MaskBit(pool._index);
        EntityData& data = _entities[index];
        if (--data.ComponentCount == 0 && !data.Destroying) ReleaseEntity(id);
    }
    std::size_t MaskWord(std::size_t id, int poolIndex) const {
        return id * _maskWords + static_cast<std::size_t>(poolIndex >> 6);
    }
    static std::uint64_t MaskBit(int poolIndex) { return std::uint64_t{1} << (poolIndex & 63); }

    void NotifyAdded(PoolBase& pool, std::int32_t id, std::uint32_t generation);
    void NotifyRemoving(PoolBase& pool, std::int32_t id, std::uint32_t generation);
    void RemoveErased(PoolBase& pool, std::int32_t id);
    void ReleaseEntity(std::int32_t id);
    void RegisterPool(std::unique_ptr<PoolBase> pool, int typeIndex);
    FilterBase& RegisterFilter(std::type_index key, std::unique_ptr<FilterBase> filter);
    FilterBase* FindFilter(std::type_index key) const;
    void GrowMasks(std::size_t words);

    std::vector<EntityData> _entities;
    std::vector<std::int32_t> _freeIds;
    std::vector<std::uint64_t> _masks; // per entity, _maskWords words: one bit per pool it carries
    std::size_t _maskWords = 1;
    int _aliveCount = 0;
    std::vector<std::unique_ptr<PoolBase>> _pools; // creation order = PoolBase::Index()
    std::vector<PoolBase*> _poolsByType;           // by ComponentTypeIndex
    std::unordered_map<std::type_index, FilterBase*> _filters;
    std::vector<std::unique_ptr<FilterBase>> _filterList;
    bool _destroyed = false;
    std::uint32_t _slot = 0;
    std::uint32_t _serial = 0;
};

// A weak reference to a world for objects that may outlive it (scene behaviours, services of the
// application): Get() is the world while it exists and has not been destroyed, else null.
class WorldRef {
public:
    WorldRef() = default;
    WorldRef(World* world) { Set(world); }
    WorldRef(World& world) { Set(&world); }

    World* Get() const {
        World* world = Detail::FindWorld(_slot, _serial);
        return world != nullptr && !world->IsDestroyed() ? world : nullptr;
    }
    World* operator->() const { return Get(); }
    World& operator*() const { return *Get(); } // test first: null once the world is gone
    explicit operator bool() const { return Get() != nullptr; }
    // `ref == nullptr` asks whether the world is there (gone counts as null).
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const WorldRef&) const = default;
    void Set(World* world) {
        _slot = world != nullptr ? world->Slot() : 0;
        _serial = world != nullptr ? world->Serial() : 0;
    }
    void Reset() { Set(nullptr); }

private:
    std::uint32_t _slot = 0;
    std::uint32_t _serial = 0;
};

// ---- template members ----------------------------------------------------------------------------

template <class T> Pool<T>& World::GetPool() {
    if (Pool<T>* pool = FindPool<T>()) [[likely]]
        return *pool;
    auto owned = std::unique_ptr<Pool<T>>(new Pool<T>(*this, static_cast<int>(_pools.size()), TypeName<T>()));
    Pool<T>& pool = *owned;
    RegisterPool(std::move(owned), ComponentTypeIndex<T>());
    return pool;
}

template <class T> void World::RemoveAll() {
    Pool<T>* pool = FindPool<T>();
    if (pool == nullptr) return;
    // From the back: each release then moves nothing in the owner list.
    while (!pool->_owners.empty()) {
        const std::int32_t id = pool->_owners.back();
        if (pool->HasFilters()) NotifyRemoving(*pool, id, _entities[static_cast<std::size_t>(id)].Generation);
        pool->Release(id);
        Detached(*pool, id);
    }
}

template <class IncT, class ExcT> EcsFilter<IncT, ExcT>& World::GetFilter() {
    using F = EcsFilter<IncT, ExcT>;
    const std::type_index key(typeid(F));
    if (FilterBase* found = FindFilter(key)) return static_cast<F&>(*found);
    return static_cast<F&>(RegisterFilter(key, F::Create(*this)));
}

template <class T> T& World::GetComponent(std::int32_t id, std::uint32_t generation) {
    Pool<T>& pool = GetPool<T>();
    if (!IsAliveRaw(id, generation)) [[unlikely]] {
        QUORVEL_ECS_ASSERT(false, "Entity::Get<" + pool.TypeName() + "> on a dead entity");
        return *static_cast<T*>(pool.ScratchAddress());
    }
    if (pool.Has(id)) return pool.Ref(id);
    T& record = pool.Add(id);
    Attached(pool, id, generation);
    return record;
}

template <class T> bool World::HasComponent(std::int32_t id, std::uint32_t generation) const {
    if (!IsAliveRaw(id, generation)) [[unlikely]] {
        QUORVEL_ECS_ASSERT(false, "Entity::Has<" + TypeName<T>() + "> on a dead entity");
        return false;
    }
    const Pool<T>* pool = FindPool<T>();
    return pool != nullptr && pool->Has(id);
}

template <class T> void World::DelComponent(std::int32_t id, std::uint32_t generation) {
    if (!IsAliveRaw(id, generation)) [[unlikely]] {
        QUORVEL_ECS_ASSERT(false, "Entity::Del<" + TypeName<T>() + "> on a dead entity");
        return;
    }
    Pool<T>* pool = FindPool<T>();
    if (pool == nullptr || !pool->Has(id)) return;
    if (pool->HasFilters()) NotifyRemoving(*pool, id, generation);
    pool->Release(id);
    Detached(*pool, id);
}

// ---- Entity and FilterBase inline members ---------------------------------------------------------

inline Entity::Entity(std::int32_t id, std::uint32_t generation, const World* world)
    : _id(id), _generation(generation), _worldSlot(world != nullptr ? world->_slot : 0),
      _worldSerial(world != nullptr ? world->_serial : 0) {}

inline World* Entity::GetWorld() const {
    return Detail::FindWorld(_worldSlot, _worldSerial);
}

inline bool Entity::IsAlive() const {
    const World* world = GetWorld();
    return world != nullptr && world->IsAliveRaw(_id, _generation);
}

namespace Detail {
// What Get on a null handle returns in release builds: there is no world whose scratch record to use.
template <class T> T& NullScratch() {
    static T scratch{};
    return scratch;
}
} // namespace Detail

// A handle whose world is gone counts as dead: the same assertion, the same harmless release path.
template <class T> T& Entity::Get() const {
    QUORVEL_ECS_ASSERT(!IsNull(), "Entity::Get<" + TypeName<T>() + "> on a null entity");
    World* world = GetWorld();
    QUORVEL_ECS_ASSERT(IsNull() || world != nullptr, "Entity::Get<" + TypeName<T>() + "> on a dead entity");
    if (world == nullptr) [[unlikely]]
        return Detail::NullScratch<T>();
    return world->GetComponent<T>(_id, _generation);
}

template <class T> bool Entity::Has() const {
    QUORVEL_ECS_ASSERT(!IsNull(), "Entity::Has<" + TypeName<T>() + "> on a null entity");
    World* world = GetWorld();
    QUORVEL_ECS_ASSERT(IsNull() || world != nullptr, "Entity::Has<" + TypeName<T>() + "> on a dead entity");
    return world != nullptr && world->HasComponent<T>(_id, _generation);
}

template <class T> void Entity::Del() const {
    QUORVEL_ECS_ASSERT(!IsNull(), "Entity::Del<" + TypeName<T>() + "> on a null entity");
    World* world = GetWorld();
    QUORVEL_ECS_ASSERT(IsNull() || world != nullptr, "Entity::Del<" + TypeName<T>() + "> on a dead entity");
    if (world != nullptr) world->DelComponent<T>(_id, _generation);
}

inline void Entity::Destroy() const {
    QUORVEL_ECS_ASSERT(!IsNull(), "Entity::Destroy on a null entity");
    World* world = GetWorld();
    QUORVEL_ECS_ASSERT(IsNull() || world != nullptr, "Entity::Destroy on a dead entity");
    if (world != nullptr) world->DestroyEntity(_id, _generation);
}

inline Entity FilterBase::GetEntity(int index) {
    EnsureCompact();
    QUORVEL_ECS_ASSERT(static_cast<std::size_t>(index) < _members.size(), "filter index out of range");
    if (static_cast<std::size_t>(index) >= _members.size()) [[unlikely]]
        return Entity{};
    const Member& m = _members[static_cast<std::size_t>(index)];
    return Entity(m.Id, m.Generation, _world);
}

} // namespace Engine::Ecs
