#pragma once
// What behaviours implement to hear about contacts, and the report a solid contact carries.
//
//   class Pickup : public Behaviour, public IPhysicsListener {
//       void OnTriggerEnter(Collider& other) override { ... }
//   };
//
// Calls come from PhysicsWorld::Step (frame step 4, after FixedUpdate), to every component of
// the collider's own object that implements the interface, in component order, while the
// component is active and enabled (a disabled listener hears nothing; it is not told later).
// `other` and the Collision's colliders are valid during the call; keep a Ref<Collider> (or the
// Collision, which holds Refs) to use them later. A callback may destroy, deactivate, create or
// move objects, including the two involved: contacts that end that way are reported as below.

#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"

namespace Engine::Physics {

class Collider;

// A contact between two solid (non-trigger) colliders, as seen from one of them.
struct Collision {
    Scene::Ref<Collider> OtherCollider;
    // The listener's own collider of the pair.
    Scene::Ref<Collider> ThisCollider;
    // Halfway between the two surfaces, world space.
    Core::Vector3 Point;
    // Unit, from the other collider towards this one: the way this one would move to separate.
    Core::Vector3 Normal = Core::Vector3::Up();
    // Penetration depth in world units (>= 0).
    float Depth = 0.0f;
};

class IPhysicsListener {
public:
    virtual ~IPhysicsListener() = default;

    // A pair with at least one trigger: the step it starts overlapping, every later step it still
    // does, and the step it stops (or at once when one side leaves the world, see PhysicsWorld.h).
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerStay(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
    // The same for two solid colliders. Exit carries the last contact seen.
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnCollisionStay(const Collision& collision) { (void)collision; }
    virtual void OnCollisionExit(const Collision& collision) { (void)collision; }
};

} // namespace Engine::Physics
