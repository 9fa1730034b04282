#pragma once
// A step of a screen's show or hide chain (see ECSUIScreen). The screen starts the first step;
// every step, once its own work is done, starts the next with ShowNext or HideNext. The successor
// is always looked up in the chain that belongs to the operation: Show continues in the screen's
// show chain and Hide in its hide chain, whichever list the step was found in. `current` is the
// step's index in the chain being run.
//
// Immediate kinds do their work and pass on inside the Show or Hide call and never hold the lock.
// Routine kinds run as a routine on their own object (its first step inside the call), take the
// screen's lock while they run and release it just before passing on; StopChain ends the routine
// where it is. A routine ends, and its chain with it, when the switcher's object is deactivated.

#include <cstdint>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"

namespace Modules::UICore {

class ECSUIScreen;

class AScreenSwitcher : public Engine::Scene::Behaviour {
public:
    // Null until a screen's Init finds this step in one of its chains.
    ECSUIScreen* UiScreen() const;
    void SetUiScreen(ECSUIScreen* screen);

    // UiScreen = screen.
    virtual void Init(ECSUIScreen& screen);
    // Stops whatever the step is doing; the base step does nothing.
    virtual void StopChain() {}
    // The step's show (or hide) action; the base step passes on at once.
    virtual void Show(std::int32_t current) { ShowNext(current); }
    virtual void Hide(std::int32_t current) { HideNext(current); }
    // Starts the step after `current` of the screen's show (hide) chain; nothing at the chain's end
    // or at an empty or destroyed slot. Without a screen: an error, and the chain ends.
    virtual void ShowNext(std::int32_t current);
    virtual void HideNext(std::int32_t current);

    // Show(0) and Hide(0), for binding to UI events ("Show", "Hide").
    void Show() { Show(0); }
    void Hide() { Hide(0); }

    static void Describe(Engine::Scene::TypeDesc<AScreenSwitcher>& d);

protected:
    AScreenSwitcher() = default;
    AScreenSwitcher(const AScreenSwitcher& other);

    // Takes the screen's lock, stopping the step that held it.
    void LockChain();
    // Releases the lock without stopping anything.
    void UnlockChain();
    // `MoveScreenSwitch on "Content"`, for messages.
    std::string Label() const;
    // Logs that a target field was left empty in the scene, so the step's own work is skipped.
    void ReportUnset(const char* field) const;

private:
    bool HasScreen(const char* operation) const;

    Engine::Scene::Ref<ECSUIScreen> _uiScreen;
};

} // namespace Modules::UICore
