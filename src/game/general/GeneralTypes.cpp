/*
 * Binds the module's C++ types to the names that documents use for them. Config assets go to one
 * registry, while plain structs and components go to the other.
 */
#include "src/game/general/GeneralTypes.h"

#include "src/game/general/GameConfig.h"
#include "src/game/general/GarbageAnimalViewComponent.h"
#include "src/game/general/GarbagePileTemplate.h"
#include "src/game/general/GarbageTemplate.h"
#include "src/game/general/PileConfig.h"
#include "src/game/general/UpgradeConfig.h"
#include "src/game/general/WavesConfig.h"
#include "src/game/general/WavesWater.h"

namespace Modules::Quorvel::General {

// The strings are independent of the class names: renaming a class leaves documents readable, but
// changing a string breaks those that use it.
void RegisterGeneralTypes(Engine::Scene::TypeRegistry& types, Engine::Scene::ConfigAssetTypes& configs) {
    configs.Register<GameConfig>("GameConfig");
    configs.Register<PileConfig>("PileConfig");
    configs.Register<UpgradeConfig>("UpgradeConfig");
    configs.Register<WavesConfig>("WavesConfig");
    // Element type of WavesConfig::Iterations, registered as a plain struct rather than an asset.
    types.Register<Iteration>("Iteration");
    types.Register<WavesWater>("WavesWater");
    types.Register<GarbagePileTemplate>("GarbagePileTemplate");
    types.Register<GarbageTemplate>("GarbageTemplate");
    types.Register<GarbageAnimalViewComponent>("GarbageAnimalViewComponent");
}

} // namespace Modules::Quorvel::General
