#pragma once

#include "engine/scene/ConfigAsset.h"
#include "engine/scene/TypeRegistry.h"

namespace Modules::PhysicsBridge {

// Document names: components TriggerListener, CollisionListener, ContinuousTriggerListener,
// RigidbodyRef (field _rb); config UPhysicsProvider.
void RegisterPhysicsBridgeTypes(Engine::Scene::TypeRegistry& types, Engine::Scene::ConfigAssetTypes& configs);

} // namespace Modules::PhysicsBridge
