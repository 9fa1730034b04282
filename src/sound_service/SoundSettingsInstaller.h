#pragma once

#include "engine/scene/Reflection.h"
#include "src/container/Installers.h"

namespace Modules::SoundService {

// Binds a SoundSettings (which loads the stored switches and applies them to the runtime's
// AudioService, if it has one) under the type SoundSettings. Listed on the application container.
// The store is the IPrefs bound in the container's chain, else the runtime's IPrefs service; with
// none, Install raises InjectorException ("Engine::Prefs::IPrefs is not at container").
class SoundSettingsInstaller : public Modules::Container::ASOInstaller {
public:
    void Install(Modules::Container::IContainer& container) override;

    static void Describe(Engine::Scene::TypeDesc<SoundSettingsInstaller>&) {}
};

} // namespace Modules::SoundService
