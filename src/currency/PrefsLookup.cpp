/*
 * Looks for the preference store in the container first, so a bound IPrefs wins over the engine's
 * service.
 */
#include "src/currency/PrefsLookup.h"

#include "engine/scene/Behaviour.h"
#include "engine/scene/Runtime.h"

namespace Modules::Currency {

Engine::Prefs::IPrefs* FindPrefs(Modules::Container::IContainer& container) {
    Engine::Prefs::IPrefs* prefs = nullptr;
    if (container.SafeGetComponent(prefs)) return prefs;
    // The cast yields null for a container that is no scene behaviour, which has no runtime to
    // ask.
    if (auto* behaviour = dynamic_cast<Engine::Scene::Behaviour*>(&container))
        return behaviour->GetRuntime().Services().Get<Engine::Prefs::IPrefs>();
    return nullptr;
}

} // namespace Modules::Currency
