#pragma once
// A fixed-size single-producer single-consumer queue: the game thread pushes, the audio callback
// pops. Lock-free and allocation-free after construction; a push into a full queue fails (the
// caller drops the command) rather than waiting for the other thread.

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>

namespace Engine::Audio {

template <class T, std::size_t Capacity> class CommandQueue {
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

public:
    // Producer side only.
    bool Push(const T& value) {
        const std::size_t head = _head.load(std::memory_order_relaxed);
        if (head - _tail.load(std::memory_order_acquire) == Capacity) return false;
        _items[head & (Capacity - 1)] = value;
        _head.store(head + 1, std::memory_order_release);
        return true;
    }

    // Consumer side only.
    std::optional<T> Pop() {
        const std::size_t tail = _tail.load(std::memory_order_relaxed);
        if (tail == _head.load(std::memory_order_acquire)) return std::nullopt;
        T value = _items[tail & (Capacity - 1)];
        _tail.store(tail + 1, std::memory_order_release);
        return value;
    }

private:
    std::array<T, Capacity> _items{};
    alignas(64) std::atomic<std::size_t> _head{0};
    alignas(64) std::atomic<std::size_t> _tail{0};
};

} // namespace Engine::Audio
