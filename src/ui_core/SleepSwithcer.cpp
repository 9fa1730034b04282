/*
 * Puts a timed pause into a switcher chain. Show and Hide both start the same routine through
 * Begin; it locks the chain, waits, unlocks it and passes on to the next step in the same
 * direction.
 */
#include "src/ui_core/SleepSwithcer.h"

namespace Modules::UICore {

SleepSwithcer::SleepSwithcer(const SleepSwithcer& other)
    : AScreenSwitcher(other), _sleepTime(other._sleepTime), _unscaledTime(other._unscaledTime) {}

void SleepSwithcer::Show(std::int32_t current) {
    Begin(current, true);
}

void SleepSwithcer::Hide(std::int32_t current) {
    Begin(current, false);
}

void SleepSwithcer::Begin(std::int32_t current, bool show) {
    // Stored before the routine starts, because the routine reads _current when it passes the
    // chain on.
    _current = current;
    _enumerator = StartRoutine(SleepRoutine(show));
}

void SleepSwithcer::StopChain() {
    StopRoutine(_enumerator);
    _enumerator = {};
}

Engine::Scene::Routine SleepSwithcer::SleepRoutine(bool show) {
    LockChain();
    if (_unscaledTime)
        co_await Engine::Scene::WaitForSecondsRealtime(_sleepTime);
    else
        co_await Engine::Scene::WaitForSeconds(_sleepTime);
    UnlockChain();
    show ? ShowNext(_current) : HideNext(_current);
}

} // namespace Modules::UICore
