/*
 * Resumes coroutines across frames. The scheduler keeps one slot per root routine, and a chain of
 * awaited routines shares that slot, whose leaf is the frame to resume next. As a routine
 * suspends, its awaitable writes the leaf and the wait into the slot; ResumeDue checks them
 * against the clock in a later frame and calls Run. A finished child hands control straight back
 * to its parent, while a finished root marks the slot, which Run then frees. Freed slots are
 * reused, so a handle also carries a generation that changes on each free.
 */
#include "engine/scene/Routine.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace Engine::Scene {

// ---- Routine ----

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) {
            _handle.destroy();
        }
        _handle = std::exchange(other._handle, nullptr);
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) {
        _handle.destroy();
    }
}

// The finished frame stays suspended here, so its promise can still be read for Error. Returning
// the parent's handle resumes the parent directly instead of going back to the scheduler; a root
// has no parent, and the no-op handle ends the resume call inside Run.
Core::Coro::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
    promise_type& promise = finished.promise();
    if (promise.Parent) {
        promise.Scheduler->SetLeaf(promise.Slot, promise.Parent);
        return promise.Parent;
    }
    promise.Scheduler->MarkFinished(promise.Slot);
    return Core::Coro::noop_coroutine();
}

// The child takes over its parent's scheduler and slot before it runs, so a wait inside the child
// lands in the slot of the whole chain.
Core::Coro::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    promise_type& child = Child.promise();
    child.Scheduler = parent.promise().Scheduler;
    child.Slot = parent.promise().Slot;
    child.Parent = parent;
    child.Scheduler->SetLeaf(child.Slot, Child);
    return Child;
}

void Routine::ChildAwaiter::await_resume() const {
    if (Child && Child.promise().Error) {
        std::rethrow_exception(Child.promise().Error);
    }
}

void WaitForSeconds::await_suspend(Routine::Handle routine) const noexcept {
    auto& promise = routine.promise();
    promise.Scheduler->SetWait(promise.Slot, routine, Detail::WaitKind::Scaled, Seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle routine) const noexcept {
    auto& promise = routine.promise();
    promise.Scheduler->SetWait(promise.Slot, routine, Detail::WaitKind::Realtime, Seconds);
}

void NextFrame::await_suspend(Routine::Handle routine) const noexcept {
    auto& promise = routine.promise();
    promise.Scheduler->SetWait(promise.Slot, routine, Detail::WaitKind::NextFrame, 0.0);
}

// ---- Scheduler ----

namespace Detail {

// The slack grows with the wait because float rounding does: a 0.5 s wait begun at 10 is over from
// 10.499999, a 100 s wait gets 0.0001 s.
double DueTime(double now, double seconds) {
    // Waits are given as floats (0.1f is 0.10000000149) while frames add exact nanoseconds: without
    // this slack a wait of n frames' worth of time would often resume one frame late.
    const double slack = 1e-6 * (seconds > 1.0 ? seconds : 1.0);
    return now + seconds - slack;
}

RoutineScheduler::~RoutineScheduler() {
    StopEverything();
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    if (routine.IsEmpty()) {
        return {};
    }
    std::uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    Slot& slot = _slots[index];
    slot.Root = routine.Release();
    slot.Leaf = slot.Root;
    slot.Owner = &owner;
    slot.Wait = WaitKind::None;
    slot.Active = true;
    slot.Running = false;
    slot.Finished = false;
    slot.StopRequested = false;
    slot.Root.promise().Scheduler = this;
    slot.Root.promise().Slot = index;
    ++owner._routineCount;
    ++_activeCount;
    // Taken before Run: a routine that ends without suspending has its slot freed in there, and
    // the handle returned is then already out of date.
    const RoutineHandle handle{index, slot.Generation};
    Run(index);
    return handle;
}

void RoutineScheduler::Run(std::uint32_t index) {
    Core::Coro::coroutine_handle<> leaf;
    {
        Slot& slot = _slots[index];
        slot.Running = true;
        slot.Wait = WaitKind::None;
        leaf = slot.Leaf;
    }
    leaf.resume();
    // The routine may have started others: _slots may have moved.
    Slot& slot = _slots[index];
    slot.Running = false;
    // ResumeDue skips slots suspended in the current frame, so a routine advances at most once per
    // frame there.
    slot.SuspendFrame = _clock.FrameCount();
    if (slot.Finished && slot.Root.promise().Error) {
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(slot.Root.promise().Error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        Core::Log::Error("Routine ended by an exception: " + what, slot.Owner->Name());
    }
    // A stop requested from inside the routine is carried out here, because a coroutine may only
    // be destroyed while it is suspended.
    if (slot.Finished || slot.StopRequested) {
        Free(index);
    }
}

void RoutineScheduler::Free(std::uint32_t index) {
    Slot& slot = _slots[index];
    Routine::Handle root = slot.Root; // not const: destroy() is not a const member everywhere
    --slot.Owner->_routineCount;
    --_activeCount;
    slot.Root = nullptr;
    slot.Leaf = nullptr;
    slot.Owner = nullptr;
    slot.Active = false;
    slot.Wait = WaitKind::None;
    // Outdates the handles given out for this slot. Wrapping goes to 1, since generation 0 means
    // no routine.
    slot.Generation = slot.Generation == UINT32_MAX ? 1 : slot.Generation + 1;
    _free.push_back(index);
    // Last: destroying the frames runs destructors of the routine's locals, which may be user code.
    root.destroy();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) {
        return;
    }
    Slot& slot = _slots[handle.Index];
    if (slot.Running) {
        slot.StopRequested = true; // freed when it suspends
    } else {
        Free(handle.Index);
    }
}

void RoutineScheduler::StopAll(const Behaviour& owner) {
    // Ends early once the owner has no routines left. One that is stopping itself still counts
    // until Run frees it.
    for (std::uint32_t i = 0; i < _slots.size() && owner._routineCount != 0; ++i) {
        const Slot& slot = _slots[i];
        if (slot.Active && !slot.StopRequested && slot.Owner == &owner) {
            Stop({i, slot.Generation});
        }
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return handle.IsValid() && handle.Index < _slots.size() && _slots[handle.Index].Active &&
           !_slots[handle.Index].StopRequested && _slots[handle.Index].Generation == handle.Generation;
}

void RoutineScheduler::StopEverything() {
    for (std::uint32_t i = 0; i < _slots.size(); ++i) {
        if (_slots[i].Active && !_slots[i].StopRequested) {
            Stop({i, _slots[i].Generation});
        }
    }
}

void RoutineScheduler::ResumeDue() {
    const std::int64_t frame = _clock.FrameCount();
    const double time = _clock.TimeAsDouble();
    const double realTime = _clock.UnscaledTimeAsDouble();
    // Routines started while this runs sit in new or freed slots and suspended this frame: skipped.
    const std::size_t count = _slots.size();
    for (std::uint32_t i = 0; i < count; ++i) {
        const Slot& slot = _slots[i];
        if (!slot.Active || slot.Running || slot.StopRequested || slot.SuspendFrame >= frame) {
            continue;
        }
        // NextFrame has no time to reach: being past the frame it suspended in is enough.
        bool due = true;
        if (slot.Wait == WaitKind::Scaled) {
            due = time >= slot.ResumeAt;
        } else if (slot.Wait == WaitKind::Realtime) {
            due = realTime >= slot.ResumeAt;
        }
        if (due) {
            Run(i);
        }
    }
}

void RoutineScheduler::SetWait(std::uint32_t slot, Core::Coro::coroutine_handle<> leaf, WaitKind kind,
                               double seconds) {
    Slot& s = _slots[slot];
    s.Leaf = leaf;
    s.Wait = kind;
    // Must be the clock ResumeDue compares for this kind, or the wait would be measured against
    // the wrong time.
    const double now = kind == WaitKind::Realtime ? _clock.UnscaledTimeAsDouble() : _clock.TimeAsDouble();
    s.ResumeAt = DueTime(now, seconds);
}

void RoutineScheduler::SetLeaf(std::uint32_t slot, Core::Coro::coroutine_handle<> leaf) {
    _slots[slot].Leaf = leaf;
}

void RoutineScheduler::MarkFinished(std::uint32_t slot) {
    _slots[slot].Finished = true;
}

} // namespace Detail

} // namespace Engine::Scene
