#pragma once

#include "engine/ecs/Entity.h"
#include "engine/ecs/World.h"

namespace Modules::ViewHub {

// Something that can give an entity a view of its own (a fresh clone of a template).
class IUViewElement {
public:
    virtual ~IUViewElement() = default;
    virtual void Allocate(Engine::Ecs::Entity entity, Engine::Ecs::World& world) = 0;
};

} // namespace Modules::ViewHub
