#pragma once

#include "engine/scene/ConfigAsset.h"
#include "engine/scene/TypeRegistry.h"

namespace Modules::Quorvel::General {

// Document names: configs GameConfig, PileConfig, UpgradeConfig, WavesConfig; struct Iteration;
// components WavesWater, GarbagePileTemplate, GarbageTemplate, GarbageAnimalViewComponent.
void RegisterGeneralTypes(Engine::Scene::TypeRegistry& types, Engine::Scene::ConfigAssetTypes& configs);

} // namespace Modules::Quorvel::General
