/*
 * Ties the container classes to the names that documents use for them.
 */
#include "src/container/ContainerTypes.h"

#include "src/container/MonoContainer.h"

namespace Modules::Container {

void RegisterContainerTypes(Engine::Scene::TypeRegistry& types, Engine::Scene::ConfigAssetTypes& configs) {
    types.Register<MonoContainer>("MonoContainer");
    types.Register<AppContainer>("AppContainer");
    types.Register<SceneContainer>("SceneContainer");
    types.Register<MonoInstaller>("MonoInstaller");
    // SOInstaller is a ConfigAsset, not a Behaviour, hence the separate registry.
    configs.Register<SOInstaller>("SOInstaller");
}

} // namespace Modules::Container
