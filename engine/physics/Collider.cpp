/*
 * Connects colliders and rigidbodies to the PhysicsWorld of their Runtime. Enabling looks the
 * world up and does nothing if there is none. Disabling and destruction go through the stored
 * _world pointer instead, so they need no lookup and are skipped when it is null. Shape queries
 * rebuild from the current transform, while AttachedRigidbody searches up the hierarchy.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"

namespace Engine::Physics {

namespace {
// The names are spelled as in RegisterPhysicsTypes, so the log and the registry agree; keep the
// two in step.
const char* ShapeName(ShapeType shape) {
    switch (shape) {
    case ShapeType::Sphere:
        return "SphereCollider";
    case ShapeType::Box:
        return "BoxCollider";
    default:
        return "CapsuleCollider";
    }
}
} // namespace

Collider::Collider(ShapeType shape, const ColliderDesc& desc)
    : Center(desc.Center), IsTrigger(desc.IsTrigger), _shape(shape) {}

// The sphere, box or capsule part is already destroyed when this runs, so the world can use only
// the Collider part here.
Collider::~Collider() {
    if (_world != nullptr) {
        _world->ForgetCollider(*this);
    }
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Find(GetRuntime())) {
        world->AddCollider(*this);
    }
}

void Collider::OnDisable() {
    if (_world != nullptr) {
        _world->RemoveCollider(*this);
    }
}

// Starts at the collider's own object and climbs through the parents. A disabled Rigidbody is
// passed over, so the colliders below it go to the next enabled one above.
Rigidbody* Collider::AttachedRigidbody() const {
    for (const Scene::Transform* t = &GetTransform(); t != nullptr; t = t->Parent()) {
        for (Scene::Component* component : t->GetGameObject().Components()) {
            if (auto* body = dynamic_cast<Rigidbody*>(component); body != nullptr && body->Enabled()) {
                return body;
            }
        }
    }
    return nullptr;
}

Geometry::Shape Collider::WorldShape() const {
    Geometry::Shape shape;
    Geometry::Aabb bounds;
    BuildShape(GetTransform(), shape, bounds);
    return shape;
}

Geometry::Aabb Collider::Bounds() const {
    Geometry::Shape shape;
    Geometry::Aabb bounds;
    BuildShape(GetTransform(), shape, bounds);
    return bounds;
}

// One flag covers all fields of the collider, so only the first bad value is logged, even if
// another field goes bad later.
void Collider::ReportBadSize(float value, const char* field) const {
    if (_reportedBadSize) {
        return;
    }
    _reportedBadSize = true;
    Core::Log::Error(std::string(ShapeName(_shape)) + ": " + field + " is " + std::to_string(value) +
                         "; it must be a finite value >= 0, 0 is used",
                     Name());
}

Collider& AddCollider(Scene::GameObject& object, const ColliderDesc& desc) {
    switch (desc.Shape) {
    case ShapeType::Sphere:
        return object.AddComponent<SphereCollider>(desc);
    case ShapeType::Box:
        return object.AddComponent<BoxCollider>(desc);
    default:
        return object.AddComponent<CapsuleCollider>(desc);
    }
}

Rigidbody::~Rigidbody() {
    if (_world != nullptr) {
        _world->RemoveBody(*this);
    }
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Find(GetRuntime())) {
        world->AddBody(*this);
    }
}

void Rigidbody::OnDisable() {
    if (_world != nullptr) {
        _world->RemoveBody(*this);
    }
}

void RegisterPhysicsTypes(Scene::TypeRegistry& registry) {
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<Rigidbody>("Rigidbody");
}

} // namespace Engine::Physics
