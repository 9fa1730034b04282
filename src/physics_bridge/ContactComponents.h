#pragma once
// What the physics listeners write on their entity. Each names the other party: its collider (or the
// collision report) and its entity, found through the EntityRef on the collider's object or its
// nearest ancestor; the null entity when there is none, and a handle that may read not alive when
// that entity has gone. Test Other before use.
//
// All of them are one-frame: Triggered and Collidied are cleared by UPhysicsProvider's end-of-frame
// registrations, TriggerEnterSignal and TriggerExitSignal by the game's provider. Reports arrive in
// fixed steps, before the frame's systems run, so a system sees every report since the previous
// frame; an entity holds one of each kind, and the last report before the frame wins.

#include "engine/ecs/Entity.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsListener.h"
#include "engine/scene/Ref.h"

namespace Modules::PhysicsBridge {

// Another collider entered (TriggerListener), or entered or stayed in (ContinuousTriggerListener),
// the listener's trigger.
struct Triggered {
    Engine::Scene::Ref<Engine::Physics::Collider> Collider;
    Engine::Ecs::Entity Other;
};

// A collision with another solid collider began.
struct Collidied {
    Engine::Physics::Collision Collision;
    Engine::Ecs::Entity Other;
};

// Another collider entered the trigger of a ContinuousTriggerListener.
struct TriggerEnterSignal {
    Engine::Scene::Ref<Engine::Physics::Collider> Collider;
    Engine::Ecs::Entity Other;
};

// Another collider left the trigger of a ContinuousTriggerListener.
struct TriggerExitSignal {
    Engine::Scene::Ref<Engine::Physics::Collider> Collider;
    Engine::Ecs::Entity Other;
};

// The entity's physics body, set at spawn by RigidbodyRef and kept for the entity's life.
struct RigidbodyComponent {
    Engine::Scene::Ref<Engine::Physics::Rigidbody> Rigidbody;
};

} // namespace Modules::PhysicsBridge
