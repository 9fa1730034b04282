/*
 * Plays an animator state and lets a routine disable the animator afterwards, with _stopper
 * tracking the pending switch-off.
 */
#include "src/utils/AnimTween.h"

#include "engine/core/Log.h"

namespace Modules::Utils {

void AnimTween::Do() {
    // With _endTime 2, a second Do at 1.5 s must switch off at 3.5 s, not at 2 s, so the earlier
    // routine is stopped first.
    if (_stopper.IsValid()) {
        StopRoutine(_stopper);
        _stopper = {};
    }
    Engine::Anim::Animator* animator = _animator.Get();
    if (animator == nullptr) {
        Engine::Core::Log::Warning("AnimTween: no animator set; nothing to play", Name());
        return;
    }
    animator->SetEnabled(true);
    animator->Play(_animKey, 0, 0.0f);
    _stopper = StartRoutine(SwitchOffLater(_endTime));
}

Engine::Scene::Routine AnimTween::SwitchOffLater(float seconds) {
    co_await Engine::Scene::WaitForSeconds(seconds);
    if (Engine::Anim::Animator* animator = _animator.Get()) animator->SetEnabled(false);
    _stopper = {};
}

} // namespace Modules::Utils
