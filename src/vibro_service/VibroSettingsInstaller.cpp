/*
 * Finds a preferences store and binds one VibroSettings built on it. Building it already loads the
 * stored switch, so the process-wide flag is set by the time Bind is called.
 */
#include "src/vibro_service/VibroSettingsInstaller.h"

#include <memory>

#include "engine/core/TypeName.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Runtime.h"
#include "src/vibro_service/VibroSettings.h"

namespace Modules::VibroService {

namespace {

Engine::Prefs::IPrefs* FindPrefs(Modules::Container::IContainer& container) {
    Engine::Prefs::IPrefs* prefs = nullptr;
    if (container.SafeGetComponent(prefs)) return prefs;
    // The cast succeeds only for a container that is itself a scene component; another kind gives
    // no runtime to ask, so the search ends with null.
    if (auto* behaviour = dynamic_cast<Engine::Scene::Behaviour*>(&container))
        return behaviour->GetRuntime().Services().Get<Engine::Prefs::IPrefs>();
    return nullptr;
}

} // namespace

void VibroSettingsInstaller::Install(Modules::Container::IContainer& container) {
    Engine::Prefs::IPrefs* prefs = _prefs != nullptr ? _prefs : FindPrefs(container);
    if (prefs == nullptr)
        throw Modules::Container::InjectorException(Engine::Core::TypeName<Engine::Prefs::IPrefs>() +
                                                    " is not at container");
    container.Bind(std::make_shared<VibroSettings>(*prefs));
}

} // namespace Modules::VibroService
