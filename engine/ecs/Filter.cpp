/*
 * Maintains a filter's members as parallel rows: the entity, its cached record addresses and a
 * reverse index from entity id. With no iteration open, Join and Leave edit the rows at once, and
 * removals leave holes that are squeezed out later. During an iteration they queue changes, which
 * the last Unlock replays. Rows, addresses and reverse index must change together, and the masks
 * must be built before Populate, because matching reads them.
 */
#include "engine/ecs/Filter.h"

#include <algorithm>

#include "engine/ecs/World.h"

namespace Engine::Ecs {

FilterBase::FilterBase(World& world, std::vector<PoolBase*> include, std::vector<PoolBase*> exclude)
    : _world(&world), _include(std::move(include)), _exclude(std::move(exclude)), _width(_include.size()) {}

std::string FilterBase::Describe() const {
    auto list = [](const std::vector<PoolBase*>& pools) {
        std::string text;
        for (const PoolBase* pool : pools)
            text += (text.empty() ? "" : ", ") + pool->TypeName();
        return text;
    };
    std::string text = "Inc<" + list(_include) + ">";
    if (!_exclude.empty()) text += " Exc<" + list(_exclude) + ">";
    return text;
}

void FilterBase::Lock() {
    // Holes only appear while unlocked; squeeze them out so the loop sees 0..Count()-1.
    if (_lockCount == 0) EnsureCompact();
    ++_lockCount;
}

void FilterBase::Unlock() {
    QUORVEL_ECS_ASSERT(_lockCount > 0, "filter iteration closed more often than opened");
    // The count reaches zero before the replay, as Compact asserts when ApplyDeferred calls it.
    if (--_lockCount == 0 && !_deferred.empty()) ApplyDeferred();
}

FilterBase::ChunkLoop::ChunkLoop(FilterBase& filter) : _filter(&filter) {
    // Locking comes first because it squeezes out holes: RebuildChunks indexes pools by member id,
    // and a hole's -1 is no valid index.
    filter.Lock();
    for (PoolBase* pool : filter._include)
        if (pool->_recordSize != 0) pool->Hold();
    // Worked out by the outermost loop only: a nested one must not replace what an open one walks.
    if (filter._chunksStale && filter._lockCount == 1) filter.RebuildChunks();
    if (!filter._chunksStale) _chunks = &filter._chunks;
    _memberCount = static_cast<int>(filter._members.size());
}

FilterBase::ChunkLoop::~ChunkLoop() {
    for (PoolBase* pool : _filter->_include)
        if (pool->_recordSize != 0) pool->Unhold();
    _filter->Unlock();
}

// A row extends the last chunk when, in every included data pool, its slot follows the previous
// row's slot and doesn't open a new page. With a _pageShift of 2 the mask is 3, so slots 2, 3, 4,
// 5 in one pool give chunks {0, 2} and {2, 2}, because 4 & 3 is 0.
void FilterBase::RebuildChunks() {
    _chunks.clear();
    for (std::size_t row = 0; row < _members.size(); ++row) {
        bool continues = !_chunks.empty();
        for (const PoolBase* pool : _include) {
            // For row 0 this leaves the loop before _members[row - 1] is read.
            if (!continues) break;
            if (pool->_recordSize == 0) continue;
            const std::int32_t slot = pool->_sparse[static_cast<std::size_t>(_members[row].Id)] - 1;
            const std::int32_t previous = pool->_sparse[static_cast<std::size_t>(_members[row - 1].Id)] - 1;
            const std::int32_t pageMask = (std::int32_t{1} << pool->_pageShift) - 1;
            continues = slot == previous + 1 && (slot & pageMask) != 0;
        }
        if (continues) {
            ++_chunks.back().Count;
        } else {
            _chunks.push_back({static_cast<std::int32_t>(row), 1});
        }
    }
    _chunksStale = false;
}

// An entity's mask is _maskWords consecutive words from id * _maskWords. With include bits 0 and 2
// (5) and exclude bit 3 (8), a carried word of 7 matches, while 13 fails on the excluded bit.
bool FilterBase::Matches(std::int32_t id) const {
    const std::size_t words = _world->_maskWords;
    const std::uint64_t* carried = _world->_masks.data() + static_cast<std::size_t>(id) * words;
    for (std::size_t w = 0; w < words; ++w)
        if ((carried[w] & _includeMask[w]) != _includeMask[w] || (carried[w] & _excludeMask[w]) != 0)
            return false;
    return true;
}

// Tests the remaining types as if the ignored pool were in neither list, by clearing its bit from
// both masks.
bool FilterBase::MatchesIgnoring(std::int32_t id, const PoolBase* ignored) const {
    const std::size_t words = _world->_maskWords;
    const std::uint64_t* carried = _world->_masks.data() + static_cast<std::size_t>(id) * words;
    const auto ignoredWord = static_cast<std::size_t>(ignored->_index >> 6);
    for (std::size_t w = 0; w < words; ++w) {
        const std::uint64_t keep =
            w == ignoredWord ? ~(std::uint64_t{1} << (ignored->_index & 63)) : ~std::uint64_t{0};
        const std::uint64_t include = _includeMask[w] & keep;
        if ((carried[w] & include) != include || (carried[w] & _excludeMask[w] & keep) != 0) return false;
    }
    return true;
}

// The word count must cover the world's current _maskWords, which Matches uses as its loop bound.
// Pool index 70 becomes bit 6 of word 1.
void FilterBase::BuildMasks(std::size_t words) {
    _includeMask.assign(words, 0);
    _excludeMask.assign(words, 0);
    for (const PoolBase* pool : _include)
        _includeMask[static_cast<std::size_t>(pool->_index >> 6)] |= std::uint64_t{1} << (pool->_index & 63);
    for (const PoolBase* pool : _exclude)
        _excludeMask[static_cast<std::size_t>(pool->_index >> 6)] |= std::uint64_t{1} << (pool->_index & 63);
}

void FilterBase::Join(std::int32_t id, std::uint32_t generation) {
    if (_lockCount > 0) {
        // Still listed from before (it left earlier in this loop and is back): point the open loop at
        // the records it carries now rather than at scratch.
        const std::int32_t row = RowOf(id);
        // A differing generation means the row belongs to the id's former entity, whose index must
        // not reach the new records.
        if (row >= 0 && _members[static_cast<std::size_t>(row)].Generation == generation)
            RefreshRow(static_cast<std::size_t>(row), id);
        _deferred.push_back({id, generation, true});
        return;
    }
    // Squeeze before the member list would have to grow: holes never cost memory.
    if (_holes != 0 && _members.size() == _members.capacity()) Compact();
    Append(id, generation);
}

void FilterBase::Leave(std::int32_t id, std::uint32_t generation) {
    if (_lockCount > 0) {
        _deferred.push_back({id, generation, false});
        return;
    }
    const std::int32_t row = RowOf(id);
    if (row >= 0) Remove(static_cast<std::size_t>(row));
}

// Redirects one cached address to scratch, so an open loop's Get can't write into a record about
// to be released. A pool outside the include list has no column and changes nothing.
void FilterBase::DetachRecord(std::int32_t id, std::uint32_t generation, const PoolBase* pool) {
    const std::int32_t row = RowOf(id);
    if (row < 0 || _members[static_cast<std::size_t>(row)].Generation != generation) return;
    for (std::size_t column = 0; column < _width; ++column) {
        if (_include[column] == pool) {
            _chunksStale = true;
            _pointers[static_cast<std::size_t>(row) * _width + column] = _include[column]->ScratchAddress();
            return;
        }
    }
}

void FilterBase::Append(std::int32_t id, std::uint32_t generation) {
    const auto index = static_cast<std::size_t>(id);
    // At least doubling avoids a resize for each new id: with size 8, id 8 grows it to 16. New
    // entries are 0, meaning no row.
    if (index >= _rowOf.size()) _rowOf.resize(std::max(index + 1, _rowOf.size() * 2), 0);
    _chunksStale = true;
    _members.push_back({id, generation});
    for (PoolBase* pool : _include)
        _pointers.push_back(pool->RecordAddress(id));
    _rowOf[index] = static_cast<std::int32_t>(_members.size());
}

// Reloads the whole row, as DetachRecord may have turned several columns to scratch.
void FilterBase::RefreshRow(std::size_t row, std::int32_t id) {
    _chunksStale = true;
    for (std::size_t column = 0; column < _width; ++column)
        _pointers[row * _width + column] = _include[column]->RecordAddress(id);
}

// Leaves a hole rather than shifting later rows. With members 4, 7, 9, removing 7 leaves a hole;
// removing 9 then pops both rows and _holes returns to 0.
void FilterBase::Remove(std::size_t row) {
    _chunksStale = true;
    Member& member = _members[row];
    _rowOf[static_cast<std::size_t>(member.Id)] = 0;
    member.Id = -1;
    ++_holes;
    // Short-lived members (signals, requests) usually sit at the end: drop trailing holes at once.
    while (!_members.empty() && _members.back().Id < 0) {
        _members.pop_back();
        _pointers.resize(_pointers.size() - _width);
        --_holes;
    }
}

// Keeps join order: ids 7, -1, 9 become 7, 9, and _rowOf[9] changes from 3 to 2. Chunks need no
// marking here, as the Remove that made the hole already set _chunksStale.
void FilterBase::Compact() {
    QUORVEL_ECS_ASSERT(_lockCount == 0, "filter compacted during an iteration");
    std::size_t write = 0;
    for (std::size_t read = 0; read < _members.size(); ++read) {
        const Member member = _members[read];
        if (member.Id < 0) continue;
        if (write != read) {
            _members[write] = member;
            std::copy_n(_pointers.begin() + static_cast<std::ptrdiff_t>(read * _width), _width,
                        _pointers.begin() + static_cast<std::ptrdiff_t>(write * _width));
            _rowOf[static_cast<std::size_t>(member.Id)] = static_cast<std::int32_t>(write + 1);
        }
        ++write;
    }
    _members.resize(write);
    _pointers.resize(write * _width);
    _holes = 0;
}

void FilterBase::ApplyDeferred() {
    // Replayed in order; each change is checked against the entity's state now, so a join followed by
    // a leave of the same loop cancels out, and a recycled id never inherits the old member's row.
    for (std::size_t i = 0; i < _deferred.size(); ++i) {
        const Change change = _deferred[i];
        const std::int32_t row = RowOf(change.Id);
        if (change.Joins) {
            // An entity that left and rejoined during the loop is first removed by its queued
            // leave, then appended here at the end.
            if (row < 0 && _world->IsAliveRaw(change.Id, change.Generation) && Matches(change.Id)) {
                if (_holes != 0 && _members.size() == _members.capacity()) Compact();
                Append(change.Id, change.Generation);
            }
        } else if (row >= 0 && _members[static_cast<std::size_t>(row)].Generation == change.Generation) {
            Remove(static_cast<std::size_t>(row));
        }
    }
    _deferred.clear();
}

// Expects an empty filter, since Append doesn't look for an existing row. Any included pool could
// serve as the source, because a match carries all of them; the smallest needs the fewest Matches
// calls.
void FilterBase::Populate() {
    // Entities that already match join in id order. Walk the smallest included pool.
    const PoolBase* smallest = _include.front();
    for (const PoolBase* pool : _include)
        if (pool->Count() < smallest->Count()) smallest = pool;
    std::vector<std::int32_t> ids;
    for (std::int32_t id : smallest->Owners())
        if (Matches(id)) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    for (std::int32_t id : ids)
        Append(id, _world->_entities[static_cast<std::size_t>(id)].Generation);
}

} // namespace Engine::Ecs
