#pragma once
// Callback: a move-only `void()` callable stored inline, so that starting a tween or a sequence with
// callbacks never allocates. Captures are limited to Capacity bytes (eight pointers); a bigger
// capture fails to compile with a message. Capture a pointer to a struct when more is needed.

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace Engine::Tween {

class Callback {
    template <class F>
    static constexpr bool Storable =
        !std::is_same_v<std::remove_cvref_t<F>, Callback> && std::is_invocable_r_v<void, std::decay_t<F>&>;

public:
    static constexpr std::size_t Capacity = 64;

    Callback() noexcept = default;
    Callback(std::nullptr_t) noexcept {}

    // Implicit, so that a lambda can be passed wherever a Callback is expected.
    template <class F>
    requires Storable<F> Callback(F&& function) { // NOLINT(google-explicit-constructor)
        using Fn = std::decay_t<F>;
        static_assert(
            sizeof(Fn) <= Capacity,
            "tween callback captures more than Callback::Capacity bytes: capture a pointer to a struct");
        static_assert(alignof(Fn) <= alignof(std::max_align_t), "tween callback capture is over-aligned");
        static_assert(std::is_nothrow_move_constructible_v<Fn>, "tween callback must be nothrow movable");
        if constexpr (std::is_pointer_v<Fn> || std::is_member_pointer_v<Fn>) {
            if (function == nullptr) return;
        }
        ::new (static_cast<void*>(_storage)) Fn(std::forward<F>(function));
        _ops = &OpsFor<Fn>;
    }

    Callback(Callback&& other) noexcept { TakeFrom(other); }
    Callback& operator=(Callback&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    Callback(const Callback&) = delete;
    Callback& operator=(const Callback&) = delete;
    ~Callback() { Reset(); }

    explicit operator bool() const noexcept { return _ops != nullptr; }
    // Calling an empty Callback does nothing.
    void operator()() {
        if (_ops != nullptr) _ops->Invoke(_storage);
    }
    void Reset() noexcept {
        if (_ops != nullptr) {
            _ops->Destroy(_storage);
            _ops = nullptr;
        }
    }

private:
    struct Ops {
        void (*Invoke)(void* self);
        void (*MoveTo)(void* self, void* destination) noexcept; // moves, then destroys self
        void (*Destroy)(void* self) noexcept;
    };

    template <class Fn>
    static constexpr Ops OpsFor{
        [](void* self) { (*static_cast<Fn*>(self))(); },
        [](void* self, void* destination) noexcept {
            ::new (destination) Fn(std::move(*static_cast<Fn*>(self)));
            static_cast<Fn*>(self)->~Fn();
        },
        [](void* self) noexcept { static_cast<Fn*>(self)->~Fn(); },
    };

    void TakeFrom(Callback& other) noexcept {
        if (other._ops != nullptr) {
            other._ops->MoveTo(other._storage, _storage);
            _ops = other._ops;
            other._ops = nullptr;
        }
    }

    alignas(std::max_align_t) unsigned char _storage[Capacity];
    const Ops* _ops = nullptr;
};

} // namespace Engine::Tween
