#pragma once

#include "engine/prefs/IPrefs.h"
#include "engine/scene/Reflection.h"
#include "src/container/Installers.h"

namespace Modules::VibroService {

// Binds a VibroSettings (which loads the stored switch and sets the process-wide flag) under the
// type VibroSettings. Listed on the application container.
//
// The store: the one given at construction, else an IPrefs bound in the container's chain, else the
// IPrefs engine service of the runtime the container lives on. With none, Install raises
// InjectorException ("Engine::Prefs::IPrefs is not at container").
class VibroSettingsInstaller : public Modules::Container::ASOInstaller {
public:
    VibroSettingsInstaller() = default;
    explicit VibroSettingsInstaller(Engine::Prefs::IPrefs& prefs) : _prefs(&prefs) {}

    void Install(Modules::Container::IContainer& container) override;

    static void Describe(Engine::Scene::TypeDesc<VibroSettingsInstaller>&) {}

private:
    Engine::Prefs::IPrefs* _prefs = nullptr;
};

} // namespace Modules::VibroService
