#pragma once

#include "engine/scene/ConfigAsset.h"
#include "engine/scene/TypeRegistry.h"

namespace Modules::ViewHub {

// Document names: components EntityRef and ViewElement (field _components); config ViewHubProvider.
void RegisterViewHubTypes(Engine::Scene::TypeRegistry& types, Engine::Scene::ConfigAssetTypes& configs);

} // namespace Modules::ViewHub
