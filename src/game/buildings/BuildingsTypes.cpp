/*
 * Registers the view components and the storage panel of the buildings with the scene's type
 * registry.
 */
#include "src/game/buildings/BuildingsTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "src/game/buildings/BaseBuildingViewComponent.h"
#include "src/game/buildings/StorageUI.h"
#include "src/game/buildings/StorageViewComponent.h"

namespace Modules::Quorvel::Buildings {

void RegisterBuildingsTypes(Engine::Scene::TypeRegistry& types) {
    // Each string is the name its type is registered under, so it is independent of renaming the
    // class.
    types.Register<BaseBuildingViewComponent>("BaseBuildingViewComponent");
    types.Register<StorageViewComponent>("StorageViewComponent");
    types.Register<StorageUI>("StorageUI");
}

} // namespace Modules::Quorvel::Buildings
