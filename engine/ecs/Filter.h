#pragma once
// Filters: the live set of entities that carry every type of an include list and none of an exclude
// list. world.GetFilter<Inc<A, B>, Exc<C>>() returns the one shared filter of those type lists.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/ecs/Assert.h"

namespace Engine::Ecs {

class Entity;
class World;
class PoolBase;

template <class... Ts> struct Inc {};
template <class... Ts> struct Exc {};

// Membership and iteration, independent of the component types.
//
// Order: members are indexed 0..Count()-1 in the order they joined. A member that leaves keeps the
// others' relative order; a new member goes to the end (an entity that leaves and rejoins is new).
//
// Iteration: `for (int i : filter) { Entity e = filter.GetEntity(i); ... }`. While any range-for over
// a filter is open (they may nest), membership changes of that filter (components added or removed,
// entities destroyed) are recorded and take effect when the outermost loop ends, also on break or
// exception. So indices stay put during the loop: an entity destroyed inside it stays listed, its
// GetEntity(i) handle reads not alive, and the filter's Get of a component it lost returns a scratch
// record that belongs to no entity (never another entity's data).
//
// Index access outside a range-for sees changes at once: a removal shifts the later members down.
//
// Chunks: the typed filter's ForEachChunk hands out the members as runs whose records lie side by
// side in memory, as spans, so that a loop over many entities compiles to a vectorised inner loop.
class FilterBase {
public:
    class End {};
    // The range-for's begin object: opens an iteration on construction and closes it on destruction.
    // It cannot be copied or moved, so a loop opens exactly one iteration.
    class Iteration {
    public:
        Iteration(const Iteration&) = delete;
        Iteration& operator=(const Iteration&) = delete;
        ~Iteration() { _filter->Unlock(); }
        int operator*() const { return _index; }
        Iteration& operator++() {
            ++_index;
            return *this;
        }
        bool operator!=(End) const { return _index < _count; }

    private:
        friend class FilterBase;
        Iteration(FilterBase* filter, int count) : _filter(filter), _count(count) {}
        FilterBase* _filter;
        int _index = 0;
        int _count;
    };

    FilterBase(const FilterBase&) = delete;
    FilterBase& operator=(const FilterBase&) = delete;
    virtual ~FilterBase() = default;

    Iteration begin() {
        Lock();
        return Iteration(this, static_cast<int>(_members.size()));
    }
    End end() const { return {}; }

    int Count() const { return static_cast<int>(_members.size()) - _holes; }
    bool IsEmpty() const { return Count() == 0; }

    // The member at index (0 <= index < Count()), as the handle it joined with; null when out of range.
    Entity GetEntity(int index);

    // True while a range-for over this filter is open.
    bool IsIterating() const { return _lockCount > 0; }
    // "Inc<Position, Velocity> Exc<Frozen>", for error messages and reports.
    std::string Describe() const;

protected:
    FilterBase(World& world, std::vector<PoolBase*> include, std::vector<PoolBase*> exclude);

    void EnsureCompact() {
        if (_holes != 0) [[unlikely]]
            Compact();
    }
    void* const* Pointers() const { return _pointers.data(); }

    // Consecutive members [First, First + Count) whose records of every included type that holds
    // data follow each other within one page of its pool.
    struct Chunk {
        std::int32_t First;
        std::int32_t Count;
    };
    // A chunk loop: opens an iteration and holds the pools of the included data types (records
    // released meanwhile go to no new owner) until it is destroyed, also on exception.
    class ChunkLoop {
    public:
        explicit ChunkLoop(FilterBase& filter);
        ChunkLoop(const ChunkLoop&) = delete;
        ChunkLoop& operator=(const ChunkLoop&) = delete;
        ~ChunkLoop();
        // The chunks of the members now; null when a loop of this filter was already open and
        // membership has changed since they were last worked out: then walk the members one by one.
        const std::vector<Chunk>* Chunks() const { return _chunks; }
        int MemberCount() const { return _memberCount; }

    private:
        FilterBase* _filter;
        const std::vector<Chunk>* _chunks = nullptr;
        int _memberCount = 0;
    };

private:
    friend class World;
    struct Member {
        std::int32_t Id; // -1: a hole left by a removal, squeezed out before the next index access
        std::uint32_t Generation;
    };
    struct Change {
        std::int32_t Id;
        std::uint32_t Generation;
        bool Joins;
    };

    void Lock();
    void Unlock();
    bool Matches(std::int32_t id) const;
    bool MatchesIgnoring(std::int32_t id, const PoolBase* ignored) const;
    // Called by the world on a membership transition of (id, generation).
    void Join(std::int32_t id, std::uint32_t generation);
    void Leave(std::int32_t id, std::uint32_t generation);
    // Called by the world while locked, before pool's record of id is released.
    void DetachRecord(std::int32_t id, std::uint32_t generation, const PoolBase* pool);
    void Append(std::int32_t id, std::uint32_t generation);
    void RefreshRow(std::size_t row, std::int32_t id);
    void Remove(std::size_t row);
    void Compact();
    void ApplyDeferred();
    void Populate();
    void BuildMasks(std::size_t words);
    void RebuildChunks();
    std::int32_t RowOf(std::int32_t id) const {
        return static_cast<std::size_t>(id) < _rowOf.size() ? _rowOf[static_cast<std::size_t>(id)] - 1 : -1;
    }

    World* _world;
    std::vector<PoolBase*> _include;
    std::vector<PoolBase*> _exclude;
    std::vector<std::uint64_t> _includeMask; // pool bits, laid out like the world's entity masks
    std::vector<std::uint64_t> _excludeMask;
    std::size_t _width; // included types: pointers per row
    std::vector<Member> _members;
    std::vector<void*> _pointers;     // row-major cached record addresses of the included types
    std::vector<std::int32_t> _rowOf; // entity id -> row + 1; 0: not a member
    std::vector<Change> _deferred;
    std::vector<Chunk> _chunks;
    bool _chunksStale = true; // set by every change of members or cached addresses
    int _lockCount = 0;
    int _holes = 0;
};

namespace Detail {
template <class T, class... Ts> constexpr std::size_t IndexIn() {
    constexpr bool matches[] = {std::is_same_v<T, Ts>...};
    for (std::size_t i = 0; i < sizeof...(Ts); ++i)
        if (matches[i]) return i;
    return sizeof...(Ts);
}
template <class... Ts> struct TypeList {};
// The types of Ts... that hold data (tags left out), in order, as a TypeList.
template <class Kept, class... Ts> struct DataTypesOf {
    using Type = Kept;
};
template <class... Kept, class T, class... Rest> struct DataTypesOf<TypeList<Kept...>, T, Rest...> {
    using Type = typename DataTypesOf<
        std::conditional_t<std::is_empty_v<T>, TypeList<Kept...>, TypeList<Kept..., T>>, Rest...>::Type;
};
template <class... Ts> constexpr bool AllDistinct() {
    if constexpr (sizeof...(Ts) == 0) {
        return true;
    } else {
        constexpr std::size_t firsts[] = {IndexIn<Ts, Ts...>()...};
        for (std::size_t i = 0; i < sizeof...(Ts); ++i)
            if (firsts[i] != i) return false;
        return true;
    }
}
} // namespace Detail

template <class IncT, class ExcT = Exc<>> class EcsFilter;

// The typed filter: Get<T>(index) is the fast path to an included component (a cached address; records
// never move). For other components use GetEntity(index).Get<X>() / Has<X>().
template <class... I, class... E> class EcsFilter<Inc<I...>, Exc<E...>> final : public FilterBase {
    static_assert(sizeof...(I) > 0, "a filter needs at least one included type");
    static_assert(Detail::AllDistinct<I..., E...>(),
                  "a filter lists each type once, and never both included and excluded");

public:
    using IncType = Inc<I...>;
    using ExcType = Exc<E...>;

    // The member's T record, T one of the included types.
    // @warning index must be in 0..Count()-1 (asserted in debug; unchecked in release, like a vector's
    // operator[]): this is the hot path of every system loop.
    template <class T> T& Get(int index) {
        constexpr std::size_t column = Detail::IndexIn<T, I...>();
        static_assert(column < sizeof...(I), "filter Get<T> needs T among the filter's included types");
        EnsureCompact();
        QUORVEL_ECS_ASSERT(index >= 0 && index < Count(), "filter index out of range");
        return *static_cast<T*>(Pointers()[static_cast<std::size_t>(index) * sizeof...(I) + column]);
    }

    // Visits every member in join order, a chunk at a time: body(int first, std::span<D>... spans)
    // gets the index of the chunk's first member (GetEntity(first + k) is the entity of spans[k])
    // and one span per included type that holds data (tags left out), in the order of Inc<...>:
    //
    //   movers.ForEachChunk([dt](int, std::span<Position> p, std::span<const Velocity> v) {
    //       for (std::size_t k = 0; k < p.size(); ++k) p[k].X += v[k].X * dt;
    //   });
    //
    // Like a range-for it is an iteration: membership changes made inside take effect when it ends.
    // A chunk's spans are taken when the chunk is reached. A record removed inside the body (or
    // whose entity is destroyed) stays reachable through them until the loop ends, reset and owned
    // by no entity, exactly like the scratch record Get returns then: it is never another entity's.
    template <class F> void ForEachChunk(F&& body) {
        using Data = typename Detail::DataTypesOf<Detail::TypeList<>, I...>::Type;
        ChunkLoop loop(*this);
        if (const std::vector<Chunk>* chunks = loop.Chunks()) {
            for (const Chunk& chunk : *chunks)
                CallChunk(body, Data{}, chunk.First, chunk.Count);
        } else {
            for (int index = 0; index < loop.MemberCount(); ++index)
                CallChunk(body, Data{}, index, 1);
        }
    }

private:
    template <class F, class... D> void CallChunk(F& body, Detail::TypeList<D...>, int first, int count) {
        static_assert(sizeof...(D) > 0,
                      "ForEachChunk needs an included type that holds data; walk a filter of tags with a range-for");
        const std::size_t row = static_cast<std::size_t>(first) * sizeof...(I);
        body(first, std::span<D>(static_cast<D*>(Pointers()[row + Detail::IndexIn<D, I...>()]),
                                 static_cast<std::size_t>(count))...);
    }

    friend class World;
    EcsFilter(World& world, std::vector<PoolBase*> include, std::vector<PoolBase*> exclude)
        : FilterBase(world, std::move(include), std::move(exclude)) {}
    // W is World; a template so that the pools are looked up where World is complete.
    template <class W> static std::unique_ptr<FilterBase> Create(W& world) {
        return std::unique_ptr<FilterBase>(
            new EcsFilter(world, {&world.template GetPool<I>()...}, {&world.template GetPool<E>()...}));
    }
};

template <class F> struct IsEcsFilterType : std::false_type {};
template <class IncT, class ExcT> struct IsEcsFilterType<EcsFilter<IncT, ExcT>> : std::true_type {};
template <class F>
concept EcsFilterType = IsEcsFilterType<F>::value;

} // namespace Engine::Ecs

#include "engine/ecs/World.h" // defines FilterBase::GetEntity
