#pragma once

#include "engine/scene/ConfigAsset.h"
#include "engine/scene/TypeRegistry.h"

namespace Modules::Container {

// Document names: MonoContainer, AppContainer, SceneContainer, MonoInstaller; config SOInstaller.
void RegisterContainerTypes(Engine::Scene::TypeRegistry& types, Engine::Scene::ConfigAssetTypes& configs);

} // namespace Modules::Container
