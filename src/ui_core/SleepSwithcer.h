#pragma once

#include <cstdint>

#include "engine/scene/Reflection.h"
#include "engine/scene/Routine.h"
#include "src/ui_core/AScreenSwitcher.h"

namespace Modules::UICore {

// Delays the rest of its chain by _sleepTime seconds: real time when _unscaledTime, scaled game
// time otherwise (so it waits forever while the game is paused). Holds the screen's lock while it
// waits; a stop ends the wait and the chain.
class SleepSwithcer : public AScreenSwitcher {
public:
    using AScreenSwitcher::Hide;
    using AScreenSwitcher::Show;

    SleepSwithcer() = default;
    // A clone runs nothing yet.
    SleepSwithcer(const SleepSwithcer& other);

    void Show(std::int32_t current) override;
    void Hide(std::int32_t current) override;
    void StopChain() override;

    bool IsSleeping() const { return IsRoutineRunning(_enumerator); }
    void SetSleepTime(float seconds, bool unscaledTime) {
        _sleepTime = seconds;
        _unscaledTime = unscaledTime;
    }

    static void Describe(Engine::Scene::TypeDesc<SleepSwithcer>& d) {
        d.Include<AScreenSwitcher>()
            .Field("_sleepTime", &SleepSwithcer::_sleepTime)
            .Field("_unscaledTime", &SleepSwithcer::_unscaledTime);
    }

private:
    void Begin(std::int32_t current, bool show);
    Engine::Scene::Routine SleepRoutine(bool show);

    float _sleepTime = 0.5f; // seconds
    bool _unscaledTime = true;
    std::int32_t _current = 0;
    Engine::Scene::RoutineHandle _enumerator;
};

} // namespace Modules::UICore
