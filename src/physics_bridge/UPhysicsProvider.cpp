/*
 * Supplies a named group without systems and schedules the clearing of two contact records.
 */
#include "src/physics_bridge/UPhysicsProvider.h"

#include "src/physics_bridge/ContactComponents.h"
#include "src/view_hub/ProviderName.h"

namespace Modules::PhysicsBridge {

std::unique_ptr<Engine::Ecs::EcsSystems>
UPhysicsProvider::GetSystems(Engine::Ecs::World& world, Engine::Ecs::EcsSystems& endFrame,
                             Engine::Ecs::EcsSystems& /*ecsSystems*/) {
    auto group = std::make_unique<Engine::Ecs::EcsSystems>(
        world, Modules::ViewHub::AssetObjectName(*this, "UPhysicsProvider"));
    // Registered on endFrame, not on the group, so systems in other groups can read the records
    // first.
    endFrame.OneFrame<Collidied>();
    endFrame.OneFrame<Triggered>();
    return group;
}

} // namespace Modules::PhysicsBridge
