/*
 * Keeps entities, component pools and filters of one world in step. An entity is a table entry
 * with a generation, plus a row of bits telling which pools hold a record for it. Removing a
 * component tells the filters first, then releases the record, then clears the bit; losing the
 * last component frees the id. Worlds also register in a process-wide slot table, through which
 * handles find their world or learn that it is gone.
 */
#include "engine/ecs/World.h"

#include <algorithm>
#include <atomic>

namespace Engine::Ecs {

namespace Detail {
int NewComponentTypeIndex() {
    static std::atomic<int> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}
} // namespace Detail

World::World(WorldConfig config) {
    if (++Detail::LastWorldSerial == 0) ++Detail::LastWorldSerial; // 0 marks the null handle
    _serial = Detail::LastWorldSerial;
    if (!Detail::FreeWorldSlots.empty()) {
        _slot = Detail::FreeWorldSlots.back();
        Detail::FreeWorldSlots.pop_back();
    } else {
        _slot = static_cast<std::uint32_t>(Detail::WorldSlots.size());
        Detail::WorldSlots.emplace_back();
    }
    Detail::WorldSlots[_slot] = {this, _serial};
    const auto capacity = static_cast<std::size_t>(std::max(config.EntityCapacity, 1));
    _entities.reserve(capacity);
    _freeIds.reserve(capacity);
    _masks.reserve(capacity * _maskWords);
}

World::~World() {
    if (!_destroyed) Destroy();
    if (_slot >= Detail::WorldSlots.size()) return; // the registry went first, at process exit
    Detail::WorldSlots[_slot] = {};
    // The last world gone: the registry gives its memory back (a process ends with no table).
    Detail::FreeWorldSlots.push_back(_slot);
    // Equal sizes mean no slot is in use. LastWorldSerial is kept, so an old handle to slot 0
    // still fails the serial test once a new world takes that slot.
    if (Detail::FreeWorldSlots.size() == Detail::WorldSlots.size()) {
        Detail::WorldSlots = {};
        Detail::FreeWorldSlots = {};
    }
}

// Reuses the most recently freed id before growing the table. The generation was already raised at
// release: after 7:1 is destroyed, the id comes back as 7:2 and the old handle stays dead.
Entity World::NewEntity() {
    QUORVEL_ECS_ASSERT(!_destroyed, "NewEntity on a destroyed world");
    if (_destroyed) [[unlikely]]
        return Entity{};
    std::int32_t id;
    if (!_freeIds.empty()) {
        id = _freeIds.back();
        _freeIds.pop_back();
    } else {
        id = static_cast<std::int32_t>(_entities.size());
        _entities.emplace_back();
        _masks.resize(_entities.size() * _maskWords, 0);
        // Every id can come back to the free list: keep room for all of them.
        if (_freeIds.capacity() < _entities.capacity()) _freeIds.reserve(_entities.capacity());
    }
    EntityData& data = _entities[static_cast<std::size_t>(id)];
    data.Alive = true;
    ++_aliveCount;
    return Entity(id, data.Generation, this);
}

Entity World::GetEntity(std::int32_t id) {
    const auto index = static_cast<std::size_t>(id);
    if (index >= _entities.size() || !_entities[index].Alive) return Entity{};
    return Entity(id, _entities[index].Generation, this);
}

void World::Destroy() {
    QUORVEL_ECS_ASSERT(!_destroyed, "World::Destroy called twice");
    if (_destroyed) return;
    for (const auto& filter : _filterList)
        QUORVEL_ECS_ASSERT(!filter->IsIterating(),
                           "World::Destroy inside an iteration of " + filter->Describe());
    // Release hooks may create entities; the loop reads the size afresh and destroys those too.
    for (std::size_t index = 0; index < _entities.size(); ++index) {
        if (!_entities[index].Alive) continue;
        const auto id = static_cast<std::int32_t>(index);
        DestroyEntity(id, _entities[index].Generation);
    }
    // Set only after the loop, since NewEntity refuses a destroyed world and release hooks may
    // still call it.
    _destroyed = true;
    _filters.clear();
    _filterList.clear();
    _poolsByType.clear();
    _pools.clear();
    _entities.clear();
    _freeIds.clear();
    _masks.clear();
    _aliveCount = 0;
}

void World::DestroyEntity(std::int32_t id, std::uint32_t generation) {
    if (!IsAliveRaw(id, generation)) [[unlikely]] {
        QUORVEL_ECS_ASSERT(false, "Entity::Destroy on a dead entity");
        return;
    }
    const auto index = static_cast<std::size_t>(id);
    if (_entities[index].Destroying) return; // a release hook destroying its own entity again
    // Keeps Detached from freeing the id when the component count reaches zero, so the
    // ReleaseEntity below does it once, also for an entity without components.
    _entities[index].Destroying = true;
    // Hooks may add pools (growing the mask) or entities (moving _entities): re-read both each step.
    for (std::size_t word = 0; word < _maskWords; ++word) {
        // Detached clears the bit of the removed pool, which moves the loop on. The lowest bit
        // goes first: bit 3 of word 1 is pool 67.
        while (std::uint64_t bits = _masks[index * _maskWords + word]) {
            const auto poolIndex = static_cast<std::size_t>(word * 64 + std::countr_zero(bits));
            RemoveErased(*_pools[poolIndex], id);
        }
    }
    _entities[index].Destroying = false;
    ReleaseEntity(id);
}

// The steps of DelComponent for a pool whose type is unknown. Filters come first because
// NotifyRemoving tests the state before the removal; Detached comes last because it may free the
// id.
void World::RemoveErased(PoolBase& pool, std::int32_t id) {
    if (pool.HasFilters()) NotifyRemoving(pool, id, _entities[static_cast<std::size_t>(id)].Generation);
    pool.ReleaseErased(id);
    Detached(pool, id);
}

void World::ReleaseEntity(std::int32_t id) {
    EntityData& data = _entities[static_cast<std::size_t>(id)];
    data.Alive = false;
    // Handles with the old generation stop matching from here. After 4294967295 the counter wraps
    // to 0, which is skipped in favour of 1.
    if (++data.Generation == 0) data.Generation = 1;
    --_aliveCount;
    _freeIds.push_back(id);
}

// Runs after Attached has set the bit. A filter including the pool gains the entity if it matches
// now; one excluding the pool loses it if it matched apart from this component.
void World::NotifyAdded(PoolBase& pool, std::int32_t id, std::uint32_t generation) {
    for (FilterBase* filter : pool._includedBy)
        if (filter->Matches(id)) filter->Join(id, generation);
    for (FilterBase* filter : pool._excludedBy)
        if (filter->MatchesIgnoring(id, &pool)) filter->Leave(id, generation);
}

// Runs while the bit is still set, so Matches answers for the old state and a filter that listed
// the entity drops it. Excluding filters ignore the pool instead, which answers for the state
// after the removal.
void World::NotifyRemoving(PoolBase& pool, std::int32_t id, std::uint32_t generation) {
    for (FilterBase* filter : pool._includedBy) {
        if (filter->Matches(id)) filter->Leave(id, generation);
        // An open loop keeps listing the entity: its cached address must stop pointing at a record
        // that is about to be reused by another entity.
        if (filter->_lockCount > 0) filter->DetachRecord(id, generation, &pool);
    }
    for (FilterBase* filter : pool._excludedBy)
        if (filter->MatchesIgnoring(id, &pool)) filter->Join(id, generation);
}

void World::RegisterPool(std::unique_ptr<PoolBase> pool, int typeIndex) {
    const auto type = static_cast<std::size_t>(typeIndex);
    if (type >= _poolsByType.size()) _poolsByType.resize(type + 1, nullptr);
    _poolsByType[type] = pool.get();
    _pools.push_back(std::move(pool));
    // One word covers 64 pools; the 65th doubles the width to two before an entity can carry it.
    if (_pools.size() > _maskWords * 64) GrowMasks(_maskWords * 2);
}

// Lays out the rows anew at the wider stride. Going from one word to two, entity 3 moves from
// index 3 to indices 6 and 7, the latter zero.
void World::GrowMasks(std::size_t words) {
    std::vector<std::uint64_t> masks(_entities.size() * words, 0);
    for (std::size_t entity = 0; entity < _entities.size(); ++entity)
        for (std::size_t word = 0; word < _maskWords; ++word)
            masks[entity * words + word] = _masks[entity * _maskWords + word];
    masks.reserve(_entities.capacity() * words);
    _masks = std::move(masks);
    _maskWords = words;
    for (const auto& filter : _filterList)
        filter->BuildMasks(words);
}

FilterBase* World::FindFilter(std::type_index key) const {
    const auto it = _filters.find(key);
    return it == _filters.end() ? nullptr : it->second;
}

// Links the filter to its pools and fills it before returning it; later changes arrive through
// NotifyAdded and NotifyRemoving. Moving the unique_ptr leaves the filter at its address, so the
// raw pointers stay valid.
FilterBase& World::RegisterFilter(std::type_index key, std::unique_ptr<FilterBase> filter) {
    FilterBase& ref = *filter;
    ref.BuildMasks(_maskWords);
    for (PoolBase* pool : ref._include)
        pool->_includedBy.push_back(&ref);
    for (PoolBase* pool : ref._exclude)
        pool->_excludedBy.push_back(&ref);
    ref.Populate();
    _filters.emplace(key, &ref);
    _filterList.push_back(std::move(filter));
    return ref;
}

std::vector<std::string> World::ComponentNames(Entity entity) const {
    std::vector<std::string> names;
    if (entity._worldSerial != _serial || !IsAliveRaw(entity._id, entity._generation)) return names;
    const auto index = static_cast<std::size_t>(entity._id);
    for (std::size_t word = 0; word < _maskWords; ++word) {
        for (std::uint64_t bits = _masks[index * _maskWords + word]; bits != 0; bits &= bits - 1)
            names.push_back(_pools[word * 64 + static_cast<std::size_t>(std::countr_zero(bits))]->TypeName());
    }
    return names;
}

void World::HashState(Core::StateHasher& hasher) const {
    std::vector<const PoolBase*> pools;
    pools.reserve(_pools.size());
    for (const auto& pool : _pools) pools.push_back(pool.get());
    // Creation order may differ between worlds that hold the same state; type names do not.
    std::sort(pools.begin(), pools.end(),
              [](const PoolBase* a, const PoolBase* b) { return a->TypeName() < b->TypeName(); });
    hasher.Add(static_cast<std::uint64_t>(_aliveCount));
    for (std::size_t id = 0; id < _entities.size(); ++id)
        if (_entities[id].Alive) {
            hasher.Add(id);
            hasher.Add(_entities[id].Generation);
        }
    std::vector<std::int32_t> owners;
    for (const PoolBase* pool : pools) {
        hasher.Text(pool->TypeName());
        // Owner order depends on past removals, so a sorted copy is hashed. A pool without owners
        // still adds its name and a zero count.
        owners.assign(pool->Owners().begin(), pool->Owners().end());
        std::sort(owners.begin(), owners.end());
        hasher.Add(owners.size());
        for (const std::int32_t id : owners) {
            hasher.Add(static_cast<std::uint64_t>(id));
            pool->HashRecord(hasher, id);
        }
    }
}

std::string World::Describe(Entity entity) const {
    std::string text = "Entity " + std::to_string(entity._id) + ":" + std::to_string(entity._generation);
    if (entity._worldSerial != _serial || !IsAliveRaw(entity._id, entity._generation))
        return text + " (dead)";
    text += " [";
    bool first = true;
    for (const std::string& name : ComponentNames(entity)) {
        text += (first ? "" : ", ") + name;
        first = false;
    }
    return text + "]";
}

std::vector<std::string> Entity::ComponentNames() const {
    const World* world = GetWorld();
    return world == nullptr ? std::vector<std::string>{} : world->ComponentNames(*this);
}

// A world destroyed but not yet deleted is still found, and its emptied table makes the entity
// read dead. The last line is reached once the slot is cleared or reused.
std::string Entity::Describe() const {
    if (IsNull()) return "Entity null";
    if (const World* world = GetWorld()) return world->Describe(*this);
    return "Entity " + std::to_string(_id) + ":" + std::to_string(_generation) + " (world gone)";
}

} // namespace Engine::Ecs
