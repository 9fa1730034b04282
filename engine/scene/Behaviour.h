#pragma once
// Behaviour: a component with an enabled switch, the lifecycle callbacks, routines and delayed calls.
//
// Lifecycle (all called by the Runtime on the main thread):
//   Awake       once, when its object is first active in hierarchy (at once if added to an active
//               object or created active), even if the behaviour is disabled.
//   OnEnable    each time it becomes enabled on an object active in hierarchy (right after Awake).
//   Start       once, before its first FixedUpdate/Update, only while enabled. A behaviour added
//               during a frame starts at the next start pass (before that frame's Update if added in
//               a fixed step, else the next frame); it is never skipped.
//   FixedUpdate each fixed step (frame step 4), Update (step 5), LateUpdate (step 7), in behaviour
//               creation order, only while active and enabled and after Start.
//   OnDisable   when disabled, its object deactivated, or before OnDestroy.
//   OnDestroy   when destroyed, if Awake ran.
// Overrides of Update/FixedUpdate/LateUpdate must not call Behaviour's own versions: the defaults
// tell the Runtime the type has no such callback so it stops calling them.

#include <cstdint>
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace Engine::Scene {

struct InvokeHandle {
    std::uint32_t Index = 0;
    std::uint32_t Generation = 0; // 0: none
    bool IsValid() const { return Generation != 0; }
    bool operator==(const InvokeHandle&) const = default;
};

class Behaviour : public Component {
public:
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled on an object active in hierarchy: OnEnable has run and OnDisable has not since.
    bool IsActiveAndEnabled() const { return _enabledNotified; }

    // Runs `routine` up to its first co_await and keeps it going in later frames (see Routine.h).
    // On an object that is not active in hierarchy it logs an error, drops the routine and returns
    // an invalid handle.
    RoutineHandle StartRoutine(Routine routine);
    // Stale or invalid handles are ignored.
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

    // Calls `action` once after delaySeconds of scaled game time, in frame step 6 of a later frame.
    // Delayed calls fire even while the behaviour is disabled or its object inactive; destroying the
    // behaviour cancels them.
    InvokeHandle Invoke(std::function<void()> action, float delaySeconds);
    template <class T> InvokeHandle Invoke(void (T::*method)(), float delaySeconds) {
        T* self = static_cast<T*>(this);
        return Invoke([self, method] { (self->*method)(); }, delaySeconds);
    }
    void CancelInvoke();
    void CancelInvoke(InvokeHandle handle);
    bool IsInvoking() const { return _invokeCount != 0; }

protected:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other), _enabled(other._enabled) {}
    Behaviour& operator=(const Behaviour& other) {
        _enabled = other._enabled;
        return *this;
    }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { _absentPhases |= FixedUpdateBit; }
    virtual void Update() { _absentPhases |= UpdateBit; }
    virtual void LateUpdate() { _absentPhases |= LateUpdateBit; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Runtime;
    friend class Detail::RoutineScheduler;

    static constexpr std::uint8_t FixedUpdateBit = 1;
    static constexpr std::uint8_t UpdateBit = 2;
    static constexpr std::uint8_t LateUpdateBit = 4;

    bool _enabled = true;
    bool _awoken = false;
    bool _enabledNotified = false;
    bool _started = false;
    bool _startQueued = false;
    std::uint8_t _absentPhases = 0;
    std::uint32_t _routineCount = 0;
    std::uint32_t _invokeCount = 0;
    std::uint32_t _phaseIndex[3] = {0, 0, 0}; // positions in the Runtime's fixed/update/late lists
};

} // namespace Engine::Scene
