#pragma once

#include "engine/ecs/Entity.h"
#include "engine/ecs/World.h"
#include "engine/scene/Behaviour.h"

namespace Modules::ViewHub {

// A scene component that initialises the entity of the object it sits on (or of an ancestor that
// lists it) when that object is spawned: it stores the entity or adds components to it.
class ViewComponent : public Engine::Scene::Behaviour {
public:
    // Called once per spawn, in the order the ViewElement lists its components. `parentOnScene` is
    // true whenever spawning calls it.
    virtual void EntityInit(Engine::Ecs::Entity ecsEntity, Engine::Ecs::World& ecsWorld,
                            bool parentOnScene) = 0;

protected:
    ViewComponent() = default;
    ViewComponent(const ViewComponent& other) : Behaviour(other) {}
};

} // namespace Modules::ViewHub
