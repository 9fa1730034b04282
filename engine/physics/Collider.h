#pragma once
// Collider components (sphere, box, capsule) and the Rigidbody marker.
//
//   auto& trigger = AddCollider(piece, {.Shape = ShapeType::Sphere, .Radius = 0.3f, .IsTrigger = true});
//   auto& box = wall.AddComponent<BoxCollider>();   // defaults: unit cube at the object's origin
//
// A collider joins the object's Runtime's PhysicsWorld when it is enabled on an active object and
// leaves it when disabled, deactivated or destroyed. Its shape follows the object's transform:
// the world reads the world pose and lossy scale, and the fields below, at every fixed step (and
// on joining, and in PhysicsWorld::SyncTransforms). Changing a field or moving the object takes
// effect at the next of those. Scale: a sphere's radius scales with the largest axis; a box's size
// per axis; a capsule's height with its own axis and its radius with the larger of the other two.
// Negative scale counts as positive. Negative or non-finite sizes count as 0 (with one error).
//
// Rigidbody marks a body: the colliders on its object and its children (down to the next
// Rigidbody) belong to it. There are no dynamics; bodies move only by their transforms. A contact
// is reported only when at least one of the two colliders belongs to a body (see PhysicsWorld.h),
// and never between two colliders of one body or of one object.

#include <cstdint>

#include "engine/core/Vector3.h"
#include "engine/physics/Geometry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace Engine::Scene {
class TypeRegistry;
}

namespace Engine::Physics {

class PhysicsWorld;
class Rigidbody;

using Geometry::ShapeType;

inline void Describe(Scene::EnumDesc<ShapeType>& d) {
    d.Value("Sphere", ShapeType::Sphere).Value("Box", ShapeType::Box).Value("Capsule", ShapeType::Capsule);
}

// The local axis a capsule's height runs along.
enum class CapsuleDirection : std::uint8_t { X = 0, Y = 1, Z = 2 };

inline void Describe(Scene::EnumDesc<CapsuleDirection>& d) {
    d.Value("X", CapsuleDirection::X).Value("Y", CapsuleDirection::Y).Value("Z", CapsuleDirection::Z);
}

// A plain description for AddCollider; fields a shape does not use are ignored.
struct ColliderDesc {
    ShapeType Shape = ShapeType::Sphere;
    Core::Vector3 Center{};               // local offset of the shape's centre
    float Radius = 0.5f;                  // sphere, capsule
    Core::Vector3 Size{1.0f, 1.0f, 1.0f}; // box: full edge lengths
    float Height = 2.0f;                  // capsule: end to end, caps included
    CapsuleDirection Direction = CapsuleDirection::Y;
    bool IsTrigger = false;
};

// Aligned, with the world's handles before the public fields, so that the fields every step reads
// (Center, IsTrigger and the shape's own, which follow) share one cache line.
class alignas(64) Collider : public Scene::Behaviour {
    friend class PhysicsWorld;
    std::uint32_t _slot = 0;
    PhysicsWorld* _world = nullptr;

public:
    using Vector3 = Core::Vector3;

    Vector3 Center;
    // Triggers report OnTrigger*; two solid colliders report OnCollision*.
    bool IsTrigger = false;

    ShapeType Shape() const { return _shape; }
    // The world it is in: null while disabled, inactive, or when its Runtime has no PhysicsWorld.
    PhysicsWorld* World() const { return _world; }
    // The Rigidbody it belongs to: the nearest enabled one on its object or a parent; null if none.
    Rigidbody* AttachedRigidbody() const;
    // The shape in world space from the transform and fields as they are now, and its bounds.
    Geometry::Shape WorldShape() const;
    Geometry::Aabb Bounds() const;

    static void Describe(Scene::TypeDesc<Collider>& d) {
        d.Field("Center", &Collider::Center).Field("IsTrigger", &Collider::IsTrigger);
    }

protected:
    explicit Collider(ShapeType shape) : _shape(shape) {}
    Collider(ShapeType shape, const ColliderDesc& desc);
    // A clone's collider has the same settings and is registered on its own when enabled.
    Collider(const Collider& other)
        : Behaviour(other), Center(other.Center), IsTrigger(other.IsTrigger), _shape(other._shape) {}
    ~Collider() override;

    void OnEnable() override;
    void OnDisable() override;

private:
    // Fills the world shape and its bounds from the transform's world matrix and rotation.
    void BuildShape(const Scene::Transform& transform, Geometry::Shape& out, Geometry::Aabb& bounds) const;
    float Checked(float value, const char* field) const;
    void ReportBadSize(float value, const char* field) const;

    ShapeType _shape;
    mutable bool _reportedBadSize = false;
};

class SphereCollider final : public Collider {
public:
    float Radius = 0.5f;

    SphereCollider() : Collider(ShapeType::Sphere) {}
    explicit SphereCollider(const ColliderDesc& desc)
        : Collider(ShapeType::Sphere, desc), Radius(desc.Radius) {}

    static void Describe(Scene::TypeDesc<SphereCollider>& d) {
        d.Include<Collider>().Field("Radius", &SphereCollider::Radius);
    }
};

class BoxCollider final : public Collider {
public:
    // Full edge lengths along the object's local axes.
    Vector3 Size{1.0f, 1.0f, 1.0f};

    BoxCollider() : Collider(ShapeType::Box) {}
    explicit BoxCollider(const ColliderDesc& desc) : Collider(ShapeType::Box, desc), Size(desc.Size) {}

    static void Describe(Scene::TypeDesc<BoxCollider>& d) {
        d.Include<Collider>().Field("Size", &BoxCollider::Size);
    }
};

class CapsuleCollider final : public Collider {
public:
    float Radius = 0.5f;
    // End to end, caps included; a height below twice the radius gives a sphere.
    float Height = 2.0f;
    CapsuleDirection Direction = CapsuleDirection::Y;

    CapsuleCollider() : Collider(ShapeType::Capsule) {}
    explicit CapsuleCollider(const ColliderDesc& desc)
        : Collider(ShapeType::Capsule, desc), Radius(desc.Radius), Height(desc.Height),
          Direction(desc.Direction) {}

    static void Describe(Scene::TypeDesc<CapsuleCollider>& d) {
        d.Include<Collider>()
            .Field("Radius", &CapsuleCollider::Radius)
            .Field("Height", &CapsuleCollider::Height)
            .Field("Direction", &CapsuleCollider::Direction);
    }
};

// Adds the collider the description asks for, with its fields set before it joins the world.
Collider& AddCollider(Scene::GameObject& object, const ColliderDesc& desc);

class Rigidbody final : public Scene::Behaviour {
public:
    // Kept for the game and its documents: every body here is kinematic (moved by its transform).
    bool IsKinematic = true;

    Rigidbody() = default;
    Rigidbody(const Rigidbody& other) : Behaviour(other), IsKinematic(other.IsKinematic) {}
    ~Rigidbody() override;

    static void Describe(Scene::TypeDesc<Rigidbody>& d) { d.Field("IsKinematic", &Rigidbody::IsKinematic); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    PhysicsWorld* _world = nullptr;
    std::uint32_t _index = 0;
};

// Names the physics components for documents: "SphereCollider", "BoxCollider", "CapsuleCollider",
// "Rigidbody".
void RegisterPhysicsTypes(Scene::TypeRegistry& registry);

} // namespace Engine::Physics
