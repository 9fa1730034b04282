#pragma once

#include <cstdint>

#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Transform.h"
#include "src/ui_core/AScreenSwitcher.h"

namespace Modules::UICore {

// Moves _screenTransform between two marker transforms in scaled game time: show from the hide
// point to the show point, hide the other way. The movement always starts at the position the
// start marker has at that moment (not where the screen stands), follows the end marker if it moves,
// and lands exactly on it after _transitionTime seconds; with a time of 0 or less the whole move
// happens inside the Show or Hide call. It holds the screen's lock while moving; a stop leaves the
// screen where the movement left it. While game time is paused it does not advance.
//
// Markers with a RectTransform are laid out before they are read, so a screen instantiated this
// frame moves between the places its markers will have on screen.
class MoveScreenSwitch : public AScreenSwitcher {
public:
    using AScreenSwitcher::Hide;
    using AScreenSwitcher::Show;

    MoveScreenSwitch() = default;
    // A clone runs nothing yet.
    MoveScreenSwitch(const MoveScreenSwitch& other);

    void Show(std::int32_t current) override;
    void Hide(std::int32_t current) override;
    void StopChain() override;

    bool IsMoving() const { return IsRoutineRunning(_enumerator); }
    float TransitionTime() const { return _transitionTime; }
    void SetTransitionTime(float seconds) { _transitionTime = seconds; }
    void SetPoints(Engine::Scene::Transform* hidePoint, Engine::Scene::Transform* showPoint) {
        _hidepoint.Set(hidePoint);
        _showPoint.Set(showPoint);
    }
    void SetScreenTransform(Engine::Scene::Transform* screen) { _screenTransform.Set(screen); }

    static void Describe(Engine::Scene::TypeDesc<MoveScreenSwitch>& d) {
        d.Include<AScreenSwitcher>()
            .Field("_hidepoint", &MoveScreenSwitch::_hidepoint)
            .Field("_showPoint", &MoveScreenSwitch::_showPoint)
            .Field("_screenTransform", &MoveScreenSwitch::_screenTransform)
            .Field("_transitionTime", &MoveScreenSwitch::_transitionTime);
    }

private:
    void Begin(std::int32_t current, bool show);
    Engine::Scene::Routine Move(bool show);

    Engine::Scene::Ref<Engine::Scene::Transform> _hidepoint;
    Engine::Scene::Ref<Engine::Scene::Transform> _showPoint;
    Engine::Scene::Ref<Engine::Scene::Transform> _screenTransform;
    float _transitionTime = 1.0f; // seconds
    std::int32_t _current = 0;
    Engine::Scene::RoutineHandle _enumerator;
};

} // namespace Modules::UICore
