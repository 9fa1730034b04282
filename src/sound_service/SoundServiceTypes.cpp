/*
 * Registers the module's types under the names that scene documents and configuration assets use.
 */
#include "src/sound_service/SoundServiceTypes.h"

#include "src/sound_service/SoundIcon.h"
#include "src/sound_service/SoundSettingsInstaller.h"
#include "src/sound_service/SoundSwitchButton.h"

namespace Modules::SoundService {

void RegisterSoundServiceTypes(Engine::Scene::TypeRegistry& types, Engine::Scene::ConfigAssetTypes& configs) {
    types.Register<SoundSwitchButton>("SoundSwitchButton");
    types.Register<SoundIcon>("SoundIcon");
    // The installer is a configuration asset, not a component, so it goes into the other registry.
    configs.Register<SoundSettingsInstaller>("SoundSettingsInstaller");
}

} // namespace Modules::SoundService
