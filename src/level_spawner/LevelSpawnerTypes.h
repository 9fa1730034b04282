#pragma once

namespace Engine::Scene {
class ConfigAssetTypes;
class TypeRegistry;
} // namespace Engine::Scene

namespace Modules::LevelSpawner {

// Document names: the component "AnimatedLevelLoadingView" and the config asset "LevelsCollection"
// (fields _overfillStrategy, _shuffleStartId, Levels).
void RegisterLevelSpawnerTypes(Engine::Scene::TypeRegistry& types, Engine::Scene::ConfigAssetTypes& configs);

} // namespace Modules::LevelSpawner
