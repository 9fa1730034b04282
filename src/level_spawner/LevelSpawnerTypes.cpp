/*
 * Makes the module's scene components and config assets known to the engine under the names used
 * in documents.
 */
#include "src/level_spawner/LevelSpawnerTypes.h"

#include "engine/scene/ConfigAsset.h"
#include "engine/scene/TypeRegistry.h"
#include "src/level_spawner/AdditiveSceneModeSpawnConfig.h"
#include "src/level_spawner/AnimatedLevelLoadingView.h"
#include "src/level_spawner/LevelSpawnerProvider.h"
#include "src/level_spawner/LevelsCollection.h"

namespace Modules::LevelSpawner {

void RegisterLevelSpawnerTypes(Engine::Scene::TypeRegistry& types, Engine::Scene::ConfigAssetTypes& configs) {
    // The strings are what documents refer to, so a C++ class can be renamed freely while its
    // string has to stay.
    types.Register<AnimatedLevelLoadingView>("AnimatedLevelLoadingView");
    types.Register<LevelSpawnerProvider>("LevelSpawnerProvider");
    configs.Register<LevelsCollection>("LevelsCollection");
    configs.Register<AdditiveSceneModeSpawnConfig>("AdditiveSceneModeSpawnConfig");
}

} // namespace Modules::LevelSpawner
