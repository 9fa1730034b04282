/*
 * Runs the animated step as a routine that outlives the Show or Hide call. Begin stores the chain
 * index and starts AnimRoutine, which passes on by itself when the animation is done; StopChain
 * cuts it off, and then nothing is passed on.
 */
#include "src/ui_core/AnimatorScreenSwitch.h"

namespace Modules::UICore {

using Engine::Anim::Animator;
using Engine::Anim::AnimatorUpdateMode;

// Copies the settings only; _current and _enumerator keep their defaults, so the copy does not
// refer to the original's routine.
AnimatorScreenSwitch::AnimatorScreenSwitch(const AnimatorScreenSwitch& other)
    : AScreenSwitcher(other), _anim(other._anim), _showAnimKeyword(other._showAnimKeyword),
      _hideAnimKeyword(other._hideAnimKeyword), _animTime(other._animTime), _hideTime(other._hideTime),
      _hideAnim(other._hideAnim) {}

void AnimatorScreenSwitch::Show(std::int32_t current) {
    Begin(current, true);
}

void AnimatorScreenSwitch::Hide(std::int32_t current) {
    Begin(current, false);
}

void AnimatorScreenSwitch::Begin(std::int32_t current, bool show) {
    // Kept in a member because the routine needs it only at its end, after its waits.
    _current = current;
    if (!show && !_hideAnim) {
        // No lock, no animator: the first step of the routine would only pass on.
        HideNext(current);
        return;
    }
    _enumerator = StartRoutine(AnimRoutine(show));
}

void AnimatorScreenSwitch::StopChain() {
    StopRoutine(_enumerator);
    _enumerator = {};
    if (Animator* animator = _anim.Get()) animator->SetEnabled(false);
}

Engine::Scene::Routine AnimatorScreenSwitch::AnimRoutine(bool show) {
    LockChain();
    // Without an animator no wait is reached, so the step passes on still inside the Show or Hide
    // call.
    if (!_anim) {
        ReportUnset("_anim");
    } else {
        const std::string& state = show ? _showAnimKeyword : _hideAnimKeyword;
        _anim->SetEnabled(true);
        _anim->Play(state, 0, 0.0f);
        const float seconds = show ? _animTime : _hideTime;
        if (_anim->UpdateMode == AnimatorUpdateMode::UnscaledTime)
            co_await Engine::Scene::WaitForSecondsRealtime(seconds);
        else
            co_await Engine::Scene::WaitForSeconds(seconds);
        // The animator may have been destroyed during the wait, so the reference is tested again
        // after each suspension. Normalised time 1.0 is the end of the state.
        if (_anim) _anim->Play(state, 0, 1.0f);
        co_await Engine::Scene::NextFrame();
        if (!_anim) {
            UnlockChain(); // destroyed while playing: the chain ends here
            co_return;
        }
        _anim->SetEnabled(false);
    }
    // Released before passing on: if this step still held the lock, a successor taking it would
    // stop this very routine.
    UnlockChain();
    show ? ShowNext(_current) : HideNext(_current);
}

} // namespace Modules::UICore
