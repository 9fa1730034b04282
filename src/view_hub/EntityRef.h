#pragma once

#include "engine/ecs/Entity.h"
#include "engine/scene/Behaviour.h"

namespace Modules::ViewHub {

// The entity a scene object shows, added when the object is spawned. Code that meets a scene object
// (a collider, a pointer target) looks for one on it or its parents (FindEntityRef).
class EntityRef : public Engine::Scene::Behaviour {
public:
    Engine::Ecs::Entity Entity;

    EntityRef() = default;
    // A clone shows no entity until it is spawned itself.
    EntityRef(const EntityRef& other) : Behaviour(other) {}
};

// The EntityRef on `object` or, failing that, on its nearest ancestor that has one; inactive
// objects count (a collider leaving the world may already be switched off). Null when none has.
EntityRef* FindEntityRef(const Engine::Scene::GameObject& object);

} // namespace Modules::ViewHub
