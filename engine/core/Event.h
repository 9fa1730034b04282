#pragma once
// An argument-less event with removable listeners.
//
// Invoke calls the listeners in the order they were added. Each Invoke works on the listener set as
// it was when that Invoke began: a listener added during it is first called by the next Invoke, and
// one removed during it is still called by it (removal, like addition, takes effect for the next
// Invoke). Listeners may add, remove and Invoke again freely; nested Invokes follow the same rule.
// No allocation happens in Invoke. Main thread only.
// Warning: destroying the Event from inside one of its own listeners is undefined behaviour.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine::Core {

class Event {
public:
    // 0 is never handed out, so it can mean "no listener".
    using ListenerId = std::uint64_t;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // An empty function is refused with an error log and gets id 0.
    ListenerId AddListener(std::function<void()> listener);
    // False if `id` is not a current listener of this event (already removed, or 0). Ids are
    // counted per event.
    bool RemoveListener(ListenerId id);
    void RemoveAllListeners();
    void Invoke();
    // Listeners the next Invoke will call.
    std::size_t ListenerCount() const { return _liveCount; }

private:
    struct Entry {
        ListenerId Id;
        std::function<void()> Call;
        std::uint64_t AddedDuring;   // value of _invokeSerial when added
        std::uint64_t RemovedDuring; // same when removed; NotRemoved while live
    };
    static constexpr std::uint64_t NotRemoved = ~std::uint64_t{0};

    void Compact();

    // Entries are boxed so that a listener running while the vector grows is not moved.
    std::vector<std::unique_ptr<Entry>> _entries;
    std::size_t _liveCount = 0;
    std::uint64_t _invokeSerial = 0; // number of Invokes begun
    ListenerId _nextId = 1;
    int _depth = 0;                  // Invokes in progress
    bool _hasRemoved = false;        // removed entries await compaction
};

} // namespace Engine::Core
