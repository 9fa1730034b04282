#pragma once
// Entity view components that hear the physics world's reports on their object (they must sit on
// the collider's own object: the physics world calls the listeners of that object only) and write
// contact components on the entity they were spawned with.
//
// A report while the listener has no entity (not spawned yet) or after that entity died (its object
// outlived it) is dropped: there is nobody to tell. A clone of a listener starts without an entity.

#include "engine/ecs/Entity.h"
#include "engine/ecs/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsListener.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "src/physics_bridge/ContactComponents.h"
#include "src/view_hub/ViewComponent.h"

namespace Modules::PhysicsBridge {

// The entity of `collider`'s object or its nearest ancestor with an EntityRef; the null entity when
// there is none.
Engine::Ecs::Entity OtherEntity(const Engine::Physics::Collider& collider);

// Another collider entering the trigger: Triggered.
class TriggerListener : public Modules::ViewHub::ViewComponent, public Engine::Physics::IPhysicsListener {
public:
    Engine::Ecs::Entity Entity;

    TriggerListener() = default;
    TriggerListener(const TriggerListener& other) : ViewComponent(other) {}

    void EntityInit(Engine::Ecs::Entity ecsEntity, Engine::Ecs::World& ecsWorld, bool parentOnScene) override;
    void OnTriggerEnter(Engine::Physics::Collider& other) override;
};

// A collision with another solid collider beginning: Collidied, with the report.
class CollisionListener : public Modules::ViewHub::ViewComponent, public Engine::Physics::IPhysicsListener {
public:
    Engine::Ecs::Entity Entity;

    CollisionListener() = default;
    CollisionListener(const CollisionListener& other) : ViewComponent(other) {}

    void EntityInit(Engine::Ecs::Entity ecsEntity, Engine::Ecs::World& ecsWorld, bool parentOnScene) override;
    void OnCollisionEnter(const Engine::Physics::Collision& collision) override;
};

// Enter: TriggerEnterSignal, then Triggered. Every step the other stays inside: Triggered. Leaving:
// TriggerExitSignal.
class ContinuousTriggerListener : public Modules::ViewHub::ViewComponent,
                                  public Engine::Physics::IPhysicsListener {
public:
    Engine::Ecs::Entity Entity;

    ContinuousTriggerListener() = default;
    ContinuousTriggerListener(const ContinuousTriggerListener& other) : ViewComponent(other) {}

    void EntityInit(Engine::Ecs::Entity ecsEntity, Engine::Ecs::World& ecsWorld, bool parentOnScene) override;
    void TriggerEnter(Engine::Physics::Collider& other);
    void Trigger(Engine::Physics::Collider& other);
    void TriggerExit(Engine::Physics::Collider& other);

    void OnTriggerEnter(Engine::Physics::Collider& other) override;
    void OnTriggerStay(Engine::Physics::Collider& other) override { Trigger(other); }
    void OnTriggerExit(Engine::Physics::Collider& other) override { TriggerExit(other); }
};

// Gives the entity a RigidbodyComponent with the body set in the editor; hears nothing.
class RigidbodyRef : public Modules::ViewHub::ViewComponent {
public:
    Engine::Scene::Ref<Engine::Physics::Rigidbody> _rb;

    RigidbodyRef() = default;
    RigidbodyRef(const RigidbodyRef& other) : ViewComponent(other), _rb(other._rb) {}

    void EntityInit(Engine::Ecs::Entity ecsEntity, Engine::Ecs::World& ecsWorld, bool parentOnScene) override;

    static void Describe(Engine::Scene::TypeDesc<RigidbodyRef>& d) { d.Field("_rb", &RigidbodyRef::_rb); }
};

} // namespace Modules::PhysicsBridge
