#pragma once

#include "engine/ecs/Entity.h"
#include "engine/ecs/World.h"
#include "engine/scene/Behaviour.h"

namespace Modules::UICore {

// A UI element on a screen that needs the world. Its screen calls Init exactly once per screen
// instance, from the screen's own Init, in the order of the screen's extension list; an element that
// is not listed there is never initialised. At that moment the screen's entity exists but carries no
// UIScreen yet, the screen has not been shown, and the screen object is already a child of the
// screens root. The element keeps what it needs (the world must outlive it: the screen entity and
// the world belong to the ECS root) and may create entities of its own.
class AUIEntity : public Engine::Scene::Behaviour {
public:
    virtual void Init(Engine::Ecs::World& world, Engine::Ecs::Entity screen) = 0;

protected:
    AUIEntity() = default;
    AUIEntity(const AUIEntity& other) : Behaviour(other) {}
};

} // namespace Modules::UICore
