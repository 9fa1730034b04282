/*
 * Gives the base building's entity its block disposal position and its animator at spawn.
 */
#include "src/game/buildings/BaseBuildingViewComponent.h"

#include "engine/core/Log.h"
#include "src/game/general/Components.h"

namespace Modules::Quorvel::Buildings {

void BaseBuildingViewComponent::EntityInit(Engine::Ecs::Entity ecsEntity, Engine::Ecs::World&, bool) {
    auto& building = ecsEntity.Get<General::BaseBuilding>();
    if (const Engine::Scene::Transform* point = GarbageDisposalPoint.Get()) {
        // Stored as a plain position, so moving the point later has no effect on it.
        building.GarbageDisposalPosition = point->Position();
    } else {
        Engine::Core::Log::Error(
            "BaseBuildingViewComponent: GarbageDisposalPoint is not set; blocks fly to the building itself",
            Name());
        building.GarbageDisposalPosition = GetTransform().Position();
    }
    // Copied without a check, so code using the animator has to cope with an unset one.
    building.Animator = Animator;
}

} // namespace Modules::Quorvel::Buildings
