#include "engine/core/Event.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace Engine::Core {

Event::ListenerId Event::AddListener(std::function<void()> listener) {
    if (!listener) {
        Log::Error("Event: AddListener was given an empty function; it is not added");
        return 0;
    }
    const ListenerId id = _nextId++;
    _entries.push_back(std::make_unique<Entry>(Entry{id, std::move(listener), _invokeSerial, NotRemoved}));
    ++_liveCount;
    return id;
}

bool Event::RemoveListener(ListenerId id) {
    for (const std::unique_ptr<Entry>& entry : _entries) {
        if (entry->Id != id) continue;
        if (entry->RemovedDuring != NotRemoved) return false;
        entry->RemovedDuring = _invokeSerial;
        --_liveCount;
        _hasRemoved = true;
        Compact();
        return true;
    }
    return false;
}

void Event::RemoveAllListeners() {
    for (const std::unique_ptr<Entry>& entry : _entries) {
        if (entry->RemovedDuring == NotRemoved) entry->RemovedDuring = _invokeSerial;
    }
    _liveCount = 0;
    _hasRemoved = !_entries.empty();
    Compact();
}

void Event::Invoke() {
    // Invoke number `serial` calls the entries added before it began and not removed before it
    // began; a removal made while it (or a nested Invoke) runs records a serial >= its own.
    const std::uint64_t serial = ++_invokeSerial;
    const std::size_t count = _entries.size(); // later entries were added during this Invoke

    struct DepthGuard {
        Event& Owner;
        explicit DepthGuard(Event& owner) : Owner(owner) { ++Owner._depth; }
        ~DepthGuard() {
            --Owner._depth;
            Owner.Compact();
        }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;
    } guard(*this);

    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *_entries[i];
        if (entry.AddedDuring >= serial) continue;
        if (entry.RemovedDuring != NotRemoved && entry.RemovedDuring < serial) continue;
        entry.Call();
    }
}

void Event::Compact() {
    // Indices must stay put while any Invoke walks the vector.
    if (_depth > 0 || !_hasRemoved) return;
    std::erase_if(_entries, [](const std::unique_ptr<Entry>& entry) { return entry->RemovedDuring != NotRemoved; });
    _hasRemoved = false;
}

} // namespace Engine::Core
