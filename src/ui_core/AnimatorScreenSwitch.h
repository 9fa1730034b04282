#pragma once

#include <cstdint>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Routine.h"
#include "src/ui_core/AScreenSwitcher.h"

namespace Modules::UICore {

// Plays a show (or hide) state of an animator on its layer 0 from the start, waits the state's
// time, puts it in its last pose, lets the animator apply that pose for one frame and disables it.
// The wait runs in real time when the animator updates in unscaled time (so the switch completes
// while game time is paused), in scaled game time for any other update mode. Holds the screen's
// lock while animating; a stop ends the routine and disables the animator in the pose it had.
// With _hideAnim false the hide step passes on at once and leaves the animator alone.
class AnimatorScreenSwitch : public AScreenSwitcher {
public:
    using AScreenSwitcher::Hide;
    using AScreenSwitcher::Show;

    AnimatorScreenSwitch() = default;
    // A clone runs nothing yet.
    AnimatorScreenSwitch(const AnimatorScreenSwitch& other);

    void Show(std::int32_t current) override;
    void Hide(std::int32_t current) override;
    void StopChain() override;

    bool IsAnimating() const { return IsRoutineRunning(_enumerator); }
    Engine::Anim::Animator* Anim() const { return _anim.Get(); }
    void SetAnim(Engine::Anim::Animator* animator) { _anim.Set(animator); }
    void SetShow(std::string state, float seconds) {
        _showAnimKeyword = std::move(state);
        _animTime = seconds;
    }
    void SetHide(std::string state, float seconds, bool animate) {
        _hideAnimKeyword = std::move(state);
        _hideTime = seconds;
        _hideAnim = animate;
    }

    static void Describe(Engine::Scene::TypeDesc<AnimatorScreenSwitch>& d) {
        d.Include<AScreenSwitcher>()
            .Field("_anim", &AnimatorScreenSwitch::_anim)
            .Field("_showAnimKeyword", &AnimatorScreenSwitch::_showAnimKeyword)
            .Field("_hideAnimKeyword", &AnimatorScreenSwitch::_hideAnimKeyword)
            .Field("_animTime", &AnimatorScreenSwitch::_animTime)
            .Field("_hideTime", &AnimatorScreenSwitch::_hideTime)
            .Field("_hideAnim", &AnimatorScreenSwitch::_hideAnim);
    }

private:
    void Begin(std::int32_t current, bool show);
    Engine::Scene::Routine AnimRoutine(bool show);

    Engine::Scene::Ref<Engine::Anim::Animator> _anim;
    std::string _showAnimKeyword;
    std::string _hideAnimKeyword;
    float _animTime = 0.0f; // seconds
    float _hideTime = 0.0f; // seconds
    bool _hideAnim = false;
    std::int32_t _current = 0;
    Engine::Scene::RoutineHandle _enumerator;
};

} // namespace Modules::UICore
