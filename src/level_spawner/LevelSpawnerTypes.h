#pragma once

namespace Engine::Scene {
class ConfigAssetTypes;
class TypeRegistry;
} // namespace Engine::Scene

namespace Modules::LevelSpawner {

// Document names: the components "AnimatedLevelLoadingView" and "LevelSpawnerProvider" (fields
// _spawnerMode, _additiveSceneSpawnerConfig, _levels, _levelLoadingView), and the config assets
// "LevelsCollection" (fields _overfillStrategy, _shuffleStartId, Levels) and "AdditiveSceneModeSpawnConfig"
// (fields SwitchMode, _shuffleStartId, SceneNames).
void RegisterLevelSpawnerTypes(Engine::Scene::TypeRegistry& types, Engine::Scene::ConfigAssetTypes& configs);

} // namespace Modules::LevelSpawner
