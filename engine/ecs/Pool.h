#pragma once
// Pool<T>: the storage of one component type in one World. Obtain it with world.GetPool<T>().

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/StateHash.h"
#include "engine/ecs/Assert.h"

namespace Engine::Ecs {

class World;
class FilterBase;

// What a component type must be: a plain struct, default-constructible (a new record is T{}) and
// assignable (a released record is reset to T{}). Strings, vectors and handles as fields are fine.
template <class T>
concept ComponentType = std::is_class_v<T> && !std::is_const_v<T> && !std::is_volatile_v<T> &&
                        std::default_initializable<T> && std::is_move_assignable_v<T>;

// Opt-in release hook: a component declaring `static void AutoReset(T&)` gets it called whenever one
// of its records is released (Del, entity destroyed, world destroyed, one-frame removal), after the
// record has left its entity and before it is reset to T{} for reuse.
template <class T>
concept AutoResettable = requires(T& record) {
    T::AutoReset(record);
};

namespace Detail {
int NewComponentTypeIndex();
} // namespace Detail

// Process-wide index of a component type, the same in every world.
template <class T> int ComponentTypeIndex() {
    static const int index = Detail::NewComponentTypeIndex();
    return index;
}

// The type-independent part of a pool: which entity ids own a record, and which filters watch it.
class PoolBase {
public:
    PoolBase(const PoolBase&) = delete;
    PoolBase& operator=(const PoolBase&) = delete;
    virtual ~PoolBase() = default;

    // True when the entity with this id carries the component. Ids come from Entity::Id() or Owners().
    bool Has(std::int32_t id) const {
        return static_cast<std::size_t>(id) < _sparse.size() && _sparse[static_cast<std::size_t>(id)] != 0;
    }
    // Number of entities carrying the component.
    int Count() const { return static_cast<int>(_owners.size()); }
    // Ids of every entity carrying the component, in no particular order. Do not add or remove this
    // component while walking the span (removal moves the last owner into the freed place); collect
    // the ids first, or use a filter, whose iteration defers such changes.
    std::span<const std::int32_t> Owners() const { return _owners; }
    // Demangled name of the component type.
    const std::string& TypeName() const { return _typeName; }
    // Position of this pool among the world's pools (creation order).
    int Index() const { return _index; }
    World& GetWorld() const { return *_world; }
    // Adds the record of id (which must own one) to a state hash; tags add nothing.
    virtual void HashRecord(Core::StateHasher& hasher, std::int32_t id) const = 0;

protected:
    friend class World;
    friend class FilterBase;

    PoolBase(World& world, int index, std::string typeName, std::size_t recordSize, int pageShift)
        : _world(&world), _index(index), _typeName(std::move(typeName)), _recordSize(recordSize),
          _pageShift(pageShift) {}

    // Address of the record of id, which must own one. Records never move while owned.
    void* RecordAddress(std::int32_t id) const {
        if (_recordSize == 0) return _scratch; // a tag: every owner shares the one instance
        const std::int32_t slot = _sparse[static_cast<std::size_t>(id)] - 1;
        const std::int32_t mask = (std::int32_t{1} << _pageShift) - 1;
        return _pageStarts[static_cast<std::size_t>(slot >> _pageShift)] +
               static_cast<std::size_t>(slot & mask) * _recordSize;
    }
    // A record owned by no entity, handed out where a stale access must stay harmless.
    void* ScratchAddress() const { return _scratch; }
    // Takes the record away from id (which must own one), runs AutoReset, resets it for reuse.
    virtual void ReleaseErased(std::int32_t id) = 0;

    // While held (holds nest), released records are not handed to new owners: a chunk loop may still
    // reach them through its spans, and must then write to a record that belongs to no entity. When
    // the last hold ends they are reset again and become free.
    void Hold() { ++_holds; }
    void Unhold() {
        QUORVEL_ECS_ASSERT(_holds > 0, "pool hold ended more often than begun");
        if (--_holds == 0) FreeHeld();
    }
    virtual void FreeHeld() = 0;

    void EnsureSparse(std::int32_t id) {
        const auto needed = static_cast<std::size_t>(id) + 1;
        if (needed > _sparse.size()) _sparse.resize(std::max(needed, _sparse.size() * 2), 0);
    }
    bool HasFilters() const { return !_includedBy.empty() || !_excludedBy.empty(); }

    World* _world;
    int _index;
    std::string _typeName;
    std::vector<std::int32_t>
        _sparse; // entity id -> slot + 1 (records) or owner position + 1 (tags); 0: none
    std::vector<std::int32_t> _owners; // dense list of owner ids: one-frame removal costs per carrier
    std::vector<FilterBase*> _includedBy;
    std::vector<FilterBase*> _excludedBy;
    std::size_t _recordSize;             // 0 for tags
    int _pageShift;                      // records per page = 1 << _pageShift
    std::vector<std::byte*> _pageStarts; // Pool<T>'s pages, for address lookups without the type
    void* _scratch = nullptr;            // Pool<T>'s scratch record
    int _holds = 0;
};

// Records live in fixed-size pages that are never moved or freed before the world is destroyed, so
// references stay valid while other entities gain the same component. Empty structs (tags) take no
// record memory: every owner shares one instance.
template <class T> class Pool final : public PoolBase {
    static_assert(ComponentType<T>, "an ECS component must be a default-constructible, assignable struct");

public:
    static constexpr bool IsTag = std::is_empty_v<T>;

    // The record of id, which must carry T (checked in debug; release returns a scratch record).
    // Unlike Entity::Get this never adds.
    T& Get(std::int32_t id) {
        QUORVEL_ECS_ASSERT(Has(id), "Pool::Get on an entity that lacks the component");
        if (!Has(id)) [[unlikely]]
            return _scratchRecord;
        return Ref(id);
    }

private:
    friend class World;

    static constexpr int PageShift = sizeof(T) <= 32 ? 10 : (sizeof(T) <= 256 ? 8 : 6);
    static constexpr std::int32_t PageSize = std::int32_t{1} << PageShift;
    static constexpr std::int32_t PageMask = PageSize - 1;

    Pool(World& world, int index, std::string typeName)
        : PoolBase(world, index, std::move(typeName), IsTag ? 0 : sizeof(T), PageShift) {
        _scratch = &_scratchRecord;
    }

    T& Record(std::int32_t slot) {
        return _pages[static_cast<std::size_t>(slot >> PageShift)][slot & PageMask];
    }

    // id must carry T.
    T& Ref(std::int32_t id) {
        if constexpr (IsTag) {
            return _scratchRecord;
        } else {
            return Record(_sparse[static_cast<std::size_t>(id)] - 1);
        }
    }

    // id must not carry T. Returns the fresh T{} record.
    T& Add(std::int32_t id) {
        EnsureSparse(id);
        if constexpr (IsTag) {
            _owners.push_back(id);
            _sparse[static_cast<std::size_t>(id)] = static_cast<std::int32_t>(_owners.size());
            return _scratchRecord;
        } else {
            std::int32_t slot;
            if (!_freeSlots.empty()) {
                slot = _freeSlots.back();
                _freeSlots.pop_back();
            } else {
                slot = _slotCount++;
                if (static_cast<std::size_t>(slot >> PageShift) >= _pages.size()) AddPage();
            }
            _sparse[static_cast<std::size_t>(id)] = slot + 1;
            _ownerPos[static_cast<std::size_t>(slot)] = static_cast<std::int32_t>(_owners.size());
            _owners.push_back(id);
            return Record(slot);
        }
    }

    // id must carry T.
    void Release(std::int32_t id) {
        const auto uid = static_cast<std::size_t>(id);
        if constexpr (IsTag) {
            const std::int32_t pos = _sparse[uid] - 1;
            const std::int32_t last = _owners.back();
            _owners[static_cast<std::size_t>(pos)] = last;
            _sparse[static_cast<std::size_t>(last)] = pos + 1;
            _owners.pop_back();
            _sparse[uid] = 0;
            if constexpr (AutoResettable<T>) T::AutoReset(_scratchRecord);
        } else {
            const std::int32_t slot = _sparse[uid] - 1;
            const std::int32_t pos = _ownerPos[static_cast<std::size_t>(slot)];
            const std::int32_t last = _owners.back();
            _owners[static_cast<std::size_t>(pos)] = last;
            _ownerPos[static_cast<std::size_t>(_sparse[static_cast<std::size_t>(last)] - 1)] = pos;
            _owners.pop_back();
            _sparse[uid] = 0;
            T& record = Record(slot);
            if constexpr (AutoResettable<T>) T::AutoReset(record);
            record = T{};
            // Capacity of both reserved in AddPage: never allocates.
            (_holds > 0 ? _heldSlots : _freeSlots).push_back(slot);
        }
    }

    void AddPage() {
        auto page = std::unique_ptr<T[]>(new T[PageSize]());
        _pageStarts.push_back(reinterpret_cast<std::byte*>(page.get()));
        _pages.push_back(std::move(page));
        const std::size_t capacity = _pages.size() * PageSize;
        _ownerPos.resize(capacity, 0);
        _freeSlots.reserve(capacity);
        _heldSlots.reserve(capacity);
        _owners.reserve(capacity);
    }

    void ReleaseErased(std::int32_t id) override { Release(id); }

    void HashRecord(Core::StateHasher& hasher, std::int32_t id) const override {
        if constexpr (!IsTag) Core::HashState(hasher, const_cast<Pool*>(this)->Ref(id));
    }

    void FreeHeld() override {
        if constexpr (!IsTag) {
            for (std::int32_t slot : _heldSlots) {
                Record(slot) = T{}; // a span may have written to it after the release
                _freeSlots.push_back(slot);
            }
            _heldSlots.clear();
        }
    }

    std::vector<std::unique_ptr<T[]>> _pages;
    std::vector<std::int32_t> _freeSlots;
    std::vector<std::int32_t> _heldSlots; // released while held; free once the hold ends
    std::vector<std::int32_t> _ownerPos; // slot -> position in _owners
    std::int32_t _slotCount = 0;
    T _scratchRecord{}; // the shared tag instance, or the record handed to stale accesses
};

} // namespace Engine::Ecs
