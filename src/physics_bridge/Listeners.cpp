/*
 * Carries physics callbacks over to the entity world. EntityInit hands a listener its entity, and
 * later callbacks write a contact record there with the other collider or collision and the entity
 * resolved for it.
 */
#include "src/physics_bridge/Listeners.h"

#include "src/view_hub/EntityRef.h"

namespace Modules::PhysicsBridge {

using Engine::Ecs::Entity;
using Engine::Ecs::World;
using Engine::Physics::Collider;

Entity OtherEntity(const Collider& collider) {
    const Modules::ViewHub::EntityRef* ref = Modules::ViewHub::FindEntityRef(collider.GetGameObject());
    return ref != nullptr ? ref->Entity : Entity::Null();
}

namespace {

// Adds or overwrites the contact record of type T on the listener's entity.
template <class T> void WriteContact(Entity listener, Collider& other) {
    if (!listener.IsAlive()) return;
    // Get adds the record or returns the one already there, so both fields are set each time and
    // nothing of an earlier report remains.
    T& record = listener.Get<T>();
    record.Collider = &other;
    record.Other = OtherEntity(other);
}

} // namespace

// Inside the class, Entity means the data member, so the parameter type has to be written out in
// full.
void TriggerListener::EntityInit(Engine::Ecs::Entity ecsEntity, World& /*ecsWorld*/, bool /*parentOnScene*/) {
    Entity = ecsEntity;
}

void TriggerListener::OnTriggerEnter(Collider& other) {
    WriteContact<Triggered>(Entity, other);
}

void CollisionListener::EntityInit(Engine::Ecs::Entity ecsEntity, World& /*ecsWorld*/,
                                   bool /*parentOnScene*/) {
    Entity = ecsEntity;
}

void CollisionListener::OnCollisionEnter(const Engine::Physics::Collision& collision) {
    if (!Entity.IsAlive()) return;
    Collidied& record = Entity.Get<Collidied>();
    record.Collision = collision;
    const Collider* other = collision.OtherCollider.Get();
    // Without a collider the null entity is written explicitly; otherwise a reused record would
    // keep the previous report's entity.
    record.Other = other != nullptr ? OtherEntity(*other) : Engine::Ecs::Entity::Null();
}

void ContinuousTriggerListener::EntityInit(Engine::Ecs::Entity ecsEntity, World& /*ecsWorld*/,
                                           bool /*parentOnScene*/) {
    Entity = ecsEntity;
}

void ContinuousTriggerListener::TriggerEnter(Collider& other) {
    WriteContact<TriggerEnterSignal>(Entity, other);
}
void ContinuousTriggerListener::Trigger(Collider& other) {
    WriteContact<Triggered>(Entity, other);
}
void ContinuousTriggerListener::TriggerExit(Collider& other) {
    WriteContact<TriggerExitSignal>(Entity, other);
}

void ContinuousTriggerListener::OnTriggerEnter(Collider& other) {
    // Entering writes both records, so a system that reads only Triggered sees the contact without
    // waiting for a stay report.
    TriggerEnter(other);
    Trigger(other);
}

void RigidbodyRef::EntityInit(Engine::Ecs::Entity ecsEntity, World& /*ecsWorld*/, bool /*parentOnScene*/) {
    ecsEntity.Get<RigidbodyComponent>().Rigidbody = _rb;
}

} // namespace Modules::PhysicsBridge
