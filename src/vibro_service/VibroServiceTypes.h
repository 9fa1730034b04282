#pragma once

#include "engine/scene/ConfigAsset.h"
#include "engine/scene/TypeRegistry.h"

namespace Modules::VibroService {

// Document names: component VibroSwitchButton (fields _activeView, _inActiveView); config
// VibroSettingsInstaller (no fields).
void RegisterVibroServiceTypes(Engine::Scene::TypeRegistry& types, Engine::Scene::ConfigAssetTypes& configs);

} // namespace Modules::VibroService
