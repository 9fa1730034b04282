#pragma once
// Routines: C++20 coroutines that a Behaviour runs over several frames.
//
//   Routine Blink(Renderer& r) {
//     for (int i = 0; i < 3; ++i) {
//       r.SetEnabled(false);
//       co_await WaitForSeconds(0.2f);   // scaled game time
//       r.SetEnabled(true);
//       co_await NextFrame();
//     }
//     co_await FadeOut(r);               // runs another routine to its end, then continues
//   }
//   RoutineHandle h = behaviour.StartRoutine(Blink(renderer));
//
// StartRoutine runs the routine at once up to its first co_await; it then resumes in step 6 of a
// later frame (never the frame it suspended in) once its wait is over: NextFrame resumes in the next
// frame, WaitForSeconds(s) in the first frame whose scaled Time is at least s later (never, while
// TimeScale is 0), WaitForSecondsRealtime(s) the same in unscaled time.
// A routine ends when it returns, when stopped, or when its owner's object is deactivated or
// destroyed (disabling just the behaviour does not stop it). Stopping is safe from inside the
// routine itself. Only a routine's own frame is allocated (once, at the call).
// An exception escaping a routine is logged and ends that routine; inside a nested routine it is
// rethrown at the parent's co_await.

#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "engine/core/Compat.h"

namespace Engine::Core {
class Clock;
}

namespace Engine::Scene {

class Behaviour;
namespace Detail {
class RoutineScheduler;
}

struct RoutineHandle {
    std::uint32_t Index = 0;
    std::uint32_t Generation = 0; // 0: no routine
    bool IsValid() const { return Generation != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Routine {
public:
    struct promise_type;
    using Handle = Core::Coro::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        Core::Coro::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        Detail::RoutineScheduler* Scheduler = nullptr;
        std::uint32_t Slot = 0;
        Core::Coro::coroutine_handle<> Parent; // set while awaited by another routine
        std::exception_ptr Error;

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        Core::Coro::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { Error = std::current_exception(); }
    };

    // co_await of a Routine runs it as a child of the awaiting routine.
    struct ChildAwaiter {
        Handle Child;
        bool await_ready() const noexcept { return !Child || Child.done(); }
        Core::Coro::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, nullptr)) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    ChildAwaiter operator co_await() & noexcept { return {_handle}; }
    ChildAwaiter operator co_await() && noexcept { return {_handle}; }

    bool IsEmpty() const { return !_handle; }

private:
    friend class Detail::RoutineScheduler;
    explicit Routine(Handle handle) : _handle(handle) {}
    Handle Release() { return std::exchange(_handle, nullptr); }

    Handle _handle;
};

// Awaitables. Each works only inside a Routine.
struct WaitForSeconds {
    explicit WaitForSeconds(float seconds) : Seconds(seconds) {}
    float Seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float seconds) : Seconds(seconds) {}
    float Seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) const noexcept;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) const noexcept;
    void await_resume() const noexcept {}
};

namespace Detail {

enum class WaitKind : std::uint8_t { None, NextFrame, Scaled, Realtime };

// The clock time from which a wait of `seconds` started at `now` counts as over.
double DueTime(double now, double seconds);

// Owned by the Runtime; Behaviour::StartRoutine and the frame's step 6 use it.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Core::Clock& clock) : _clock(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Behaviour& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Behaviour& owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t ActiveCount() const { return _activeCount; }
    // Step 6: resumes every routine whose wait is over, in slot order.
    void ResumeDue();
    // Ends every routine (the Runtime is going away).
    void StopEverything();

    // Called by the awaitables and the final awaiter.
    void SetWait(std::uint32_t slot, Core::Coro::coroutine_handle<> leaf, WaitKind kind, double seconds);
    void SetLeaf(std::uint32_t slot, Core::Coro::coroutine_handle<> leaf);
    void MarkFinished(std::uint32_t slot);

private:
    struct Slot {
        Routine::Handle Root;
        Core::Coro::coroutine_handle<> Leaf; // the innermost routine, where the chain resumes
        Behaviour* Owner = nullptr;
        double ResumeAt = 0.0;
        std::int64_t SuspendFrame = 0;
        std::uint32_t Generation = 1;
        WaitKind Wait = WaitKind::None;
        bool Active = false;
        bool Running = false;
        bool Finished = false;
        bool StopRequested = false;
    };

    void Run(std::uint32_t index);
    void Free(std::uint32_t index);

    const Core::Clock& _clock;
    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _free;
    std::size_t _activeCount = 0;
};

} // namespace Detail

} // namespace Engine::Scene
