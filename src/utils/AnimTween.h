#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Routine.h"

namespace Modules::Utils {

// Plays one animator state for a fixed time, then switches the animator off. Do() (bound to a
// control or an animation event; no code calls it) enables the animator, plays _animKey on layer 0
// from its start and switches the animator off _endTime seconds of game time later; a Do while
// playing restarts the state and the full wait.
class AnimTween : public Engine::Scene::Behaviour {
public:
    Engine::Scene::Ref<Engine::Anim::Animator> _animator;
    std::string _animKey;
    float _endTime = 0.0f; // seconds

    AnimTween() = default;
    // A copy has no switch-off routine of its own yet.
    AnimTween(const AnimTween& other)
        : Behaviour(other), _animator(other._animator), _animKey(other._animKey), _endTime(other._endTime) {}

    void Do();
    // A switch-off is pending.
    bool IsPlaying() const { return IsRoutineRunning(_stopper); }

    static void Describe(Engine::Scene::TypeDesc<AnimTween>& d) {
        d.Field("_animator", &AnimTween::_animator)
            .Field("_animKey", &AnimTween::_animKey)
            .Field("_endTime", &AnimTween::_endTime);
    }

private:
    Engine::Scene::Routine SwitchOffLater(float seconds);

    Engine::Scene::RoutineHandle _stopper;
};

} // namespace Modules::Utils
