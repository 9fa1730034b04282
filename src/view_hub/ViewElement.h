#pragma once

#include <vector>

#include "engine/ecs/Entity.h"
#include "engine/ecs/World.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "src/view_hub/IUViewElement.h"
#include "src/view_hub/ViewComponent.h"

namespace Modules::ViewHub {

// A spawnable scene template: spawning binds its object to an entity.
//
//   Spawn(entity, world), on the element itself (usually on a fresh clone):
//     1. OnSpawn: an EntityRef with `entity` is added to the object, and the entity's SceneView
//        points at the object and its transform;
//     2. EntityInit(entity, world, true) on each listed ViewComponent, in list order (empty
//        entries are skipped);
//     3. the ViewElement removes itself from its object at once (the object stays): an element is
//        spawned once. Do not touch the element after Spawn returns.
//   Allocate(entity, world) clones the element's object (the template is left as it is, usable
//   again) and spawns the clone's element with `entity`.
//
// `entity` is a new entity made by the caller. Spawning into a dead or null entity is refused with
// an error, and the element stays.
class ViewElement : public Engine::Scene::Behaviour, public IUViewElement {
public:
    // Usually on the same object or its children; clones point at their own copies.
    std::vector<Engine::Scene::Ref<ViewComponent>> _components;

    ViewElement() = default;
    ViewElement(const ViewElement& other) : Behaviour(other), _components(other._components) {}

    void Allocate(Engine::Ecs::Entity entity, Engine::Ecs::World& world) override;
    void Spawn(Engine::Ecs::Entity entity, Engine::Ecs::World& world);

    static void Describe(Engine::Scene::TypeDesc<ViewElement>& d) {
        d.Field("_components", &ViewElement::_components);
    }

protected:
    // The binding step of Spawn; an override calls the base first.
    virtual void OnSpawn(Engine::Ecs::Entity entity, Engine::Ecs::World& world);
};

} // namespace Modules::ViewHub
