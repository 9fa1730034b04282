/*
 * Marks an entity as a storage by attaching StorageBuilding, the component by which
 * CurrentGameData::GetPileConfig picks the storage configuration.
 */
#include "src/game/buildings/StorageViewComponent.h"

#include "src/game/general/Components.h"

namespace Modules::Quorvel::Buildings {

void StorageViewComponent::EntityInit(Engine::Ecs::Entity ecsEntity, Engine::Ecs::World&, bool) {
    ecsEntity.Get<General::StorageBuilding>().UI = UI;
    ecsEntity.Get<General::InitStorageUISignal>();
}

} // namespace Modules::Quorvel::Buildings
