/*
 * Makes the bridge's components and its provider config creatable by name.
 */
#include "src/physics_bridge/PhysicsBridgeTypes.h"

#include "src/physics_bridge/Listeners.h"
#include "src/physics_bridge/UPhysicsProvider.h"

namespace Modules::PhysicsBridge {

void RegisterPhysicsBridgeTypes(Engine::Scene::TypeRegistry& types,
                                Engine::Scene::ConfigAssetTypes& configs) {
    // The strings are what documents refer to, so a class can be renamed freely, but a changed
    // string no longer matches existing documents.
    types.Register<TriggerListener>("TriggerListener");
    types.Register<CollisionListener>("CollisionListener");
    types.Register<ContinuousTriggerListener>("ContinuousTriggerListener");
    types.Register<RigidbodyRef>("RigidbodyRef");
    configs.Register<UPhysicsProvider>("UPhysicsProvider");
}

} // namespace Modules::PhysicsBridge
