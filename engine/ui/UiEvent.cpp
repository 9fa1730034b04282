#include "engine/ui/UiEvent.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/detail/Layout.h"

namespace Engine::Ui {

void UiEvent::Invoke() {
    // A call may change or destroy what holds this event: work on a copy of the list.
    const std::vector<PersistentCall> calls = Calls;
    for (const PersistentCall& call : calls) {
        Scene::Component* target = call.Target.Get();
        if (target == nullptr) {
            Core::Log::Error("UI event call '" + call.Method + "' has no target (unset or destroyed)");
            continue;
        }
        const EventSystem* system = Detail::EventSystemOf(target->GetGameObject());
        if (system == nullptr) {
            Core::Log::Error("UI event call '" + call.Method + "': no EventSystem on the target's runtime",
                             target->Name());
            continue;
        }
        system->Actions().Invoke(*target, call.Method);
    }
    _listeners.Invoke();
}

} // namespace Engine::Ui
