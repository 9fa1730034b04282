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
    BuildShape(GetTransform(), shape);
    return shape;
}

float Collider::CheckedSize(float value, const char* field) const {
    if (value >= 0.0f && std::isfinite(value)) {
        return value;
    }
    if (!_reportedBadSize) {
        _reportedBadSize = true;
        Core::Log::Error(std::string(ShapeName(_shape)) + ": " + field + " is " + std::to_string(value) +
                             "; it must be a finite value >= 0, 0 is used",
                         Name());
    }
    return 0.0f;
}

void Collider::BuildShape(const Scene::Transform& transform, Geometry::Shape& out) const {
    const Core::Matrix4& m = transform.LocalToWorldMatrix();
    const Vector3 center = m.MultiplyPoint3x4(Center);
    const float scaleSq[3] = {m.GetColumn3(0).SqrMagnitude(), m.GetColumn3(1).SqrMagnitude(),
                              m.GetColumn3(2).SqrMagnitude()};
    switch (_shape) {
    case ShapeType::Sphere: {
        const float radius = CheckedSize(static_cast<const SphereCollider&>(*this).Radius, "Radius");
        out.Type = ShapeType::Sphere;
        out.AsSphere = {center, radius * std::sqrt(std::max({scaleSq[0], scaleSq[1], scaleSq[2]}))};
        return;
    }
    case ShapeType::Box: {
        const Vector3 size = static_cast<const BoxCollider&>(*this).Size;
        const Core::Quaternion rotation = transform.Rotation();
        Geometry::Box box;
        box.Center = center;
        box.Axes[0] = rotation * Vector3::Right();
        box.Axes[1] = rotation * Vector3::Up();
        box.Axes[2] = rotation * Vector3::Forward();
        box.HalfExtents = {0.5f * CheckedSize(size.x, "Size.x") * std::sqrt(scaleSq[0]),
                           0.5f * CheckedSize(size.y, "Size.y") * std::sqrt(scaleSq[1]),
                           0.5f * CheckedSize(size.z, "Size.z") * std::sqrt(scaleSq[2])};
        out.Type = ShapeType::Box;
        out.AsBox = box;
        return;
    }
    case ShapeType::Capsule: {
        const auto& capsule = static_cast<const CapsuleCollider&>(*this);
        const int axis = std::clamp(static_cast<int>(capsule.Direction), 0, 2);
        const float axisScale = std::sqrt(scaleSq[axis]);
        const float radius = CheckedSize(capsule.Radius, "Radius") *
                             std::sqrt(std::max(scaleSq[(axis + 1) % 3], scaleSq[(axis + 2) % 3]));
        const float halfHeight = 0.5f * CheckedSize(capsule.Height, "Height") * axisScale;
        const Vector3 column = m.GetColumn3(axis);
        const Vector3 up = axisScale > 1e-12f ? column / axisScale : Vector3::Up();
        const float half = std::max(halfHeight - radius, 0.0f);
        out.Type = ShapeType::Capsule;
        out.AsCapsule = {center - up * half, center + up * half, radius};
        return;
    }
    }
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
