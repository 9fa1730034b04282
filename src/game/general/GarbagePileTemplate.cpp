/*
 * Resets the spawned entity's pile component and links it to its scene parent.
 */
#include "src/game/general/GarbagePileTemplate.h"

#include "src/game/general/Components.h"

namespace Modules::Quorvel::General {

void GarbagePileTemplate::EntityInit(Engine::Ecs::Entity ecsEntity, Engine::Ecs::World& /*ecsWorld*/,
                                     bool /*parentOnScene*/) {
    GarbagePile& pile = ecsEntity.Get<GarbagePile>();
    // Clears every field, so BlocksParent must be assigned afterwards.
    pile = GarbagePile{};
    pile.BlocksParent = GarbageParent;
}

} // namespace Modules::Quorvel::General
