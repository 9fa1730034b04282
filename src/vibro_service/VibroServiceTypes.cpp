/*
 * Ties the vibration switch's two scene components and its installer asset to the type names that
 * documents use for them, so a document can name them.
 */
#include "src/vibro_service/VibroServiceTypes.h"

#include "src/vibro_service/VibroIcon.h"
#include "src/vibro_service/VibroSettingsInstaller.h"
#include "src/vibro_service/VibroSwitchButton.h"

namespace Modules::VibroService {

void RegisterVibroServiceTypes(Engine::Scene::TypeRegistry& types, Engine::Scene::ConfigAssetTypes& configs) {
    types.Register<VibroSwitchButton>("VibroSwitchButton");
    types.Register<VibroIcon>("VibroIcon");
    configs.Register<VibroSettingsInstaller>("VibroSettingsInstaller");
}

} // namespace Modules::VibroService
