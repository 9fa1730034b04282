/*
 * Copies the component's animator and help references into the spawned entity's AnimalReference,
 * where GarbageCollectionSystem reads them when the piece is collected.
 */
#include "src/game/general/GarbageAnimalViewComponent.h"

#include "src/game/general/Components.h"

namespace Modules::Quorvel::General {

void GarbageAnimalViewComponent::EntityInit(Engine::Ecs::Entity ecsEntity, Engine::Ecs::World& /*ecsWorld*/,
                                            bool /*parentOnScene*/) {
    AnimalReference& animal = ecsEntity.Get<AnimalReference>();
    animal.Animator = Animator;
    animal.Help = Help;
}

} // namespace Modules::Quorvel::General
