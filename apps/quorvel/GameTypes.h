#pragma once
// Every component and config type of the engine and the game, by the names documents use.

#include "engine/scene/ConfigAsset.h"
#include "engine/scene/TypeRegistry.h"

namespace Quorvel::App {

// Registers every module's types. A new module adds its Register...Types call here.
void RegisterGameTypes(Engine::Scene::TypeRegistry& components, Engine::Scene::ConfigAssetTypes& configs);

} // namespace Quorvel::App
