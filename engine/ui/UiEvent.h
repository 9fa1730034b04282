#pragma once
// UiEvent: an argument-less event with two kinds of listeners.
//   Calls     - stored with the component (documents fill them, clones keep them with their targets
//               remapped into the clone): a target component and the name of one of its actions
//               (see ActionRegistry), looked up in the EventSystem of the target's Runtime.
//   listeners - functions added in code (AddListener), e.g. by a behaviour in its Awake. A copy of
//               the event starts with none: a clone's behaviours add their own.
// Invoke calls the stored calls in order, then the listeners (with Core::Event's snapshot rules).
// Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"

namespace Engine::Ui {

struct PersistentCall {
    Scene::Ref<Scene::Component> Target;
    std::string Method;

    static void Describe(Scene::TypeDesc<PersistentCall>& d) {
        d.Field("Target", &PersistentCall::Target).Field("Method", &PersistentCall::Method);
    }
};

class UiEvent {
public:
    std::vector<PersistentCall> Calls;

    UiEvent() = default;
    UiEvent(const UiEvent& other) : Calls(other.Calls) {}
    UiEvent& operator=(const UiEvent& other) {
        Calls = other.Calls;
        return *this;
    }

    Core::Event::ListenerId AddListener(std::function<void()> listener) {
        return _listeners.AddListener(std::move(listener));
    }
    bool RemoveListener(Core::Event::ListenerId id) { return _listeners.RemoveListener(id); }
    void RemoveAllListeners() { _listeners.RemoveAllListeners(); }
    std::size_t ListenerCount() const { return _listeners.ListenerCount(); }

    // A call whose target is gone, or names no registered action, is skipped with an error.
    void Invoke();

    static void Describe(Scene::TypeDesc<UiEvent>& d) { d.Field("Calls", &UiEvent::Calls); }

private:
    Core::Event _listeners;
};

} // namespace Engine::Ui
