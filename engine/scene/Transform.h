#pragma once
// Transform: position, rotation and scale of a GameObject, and its place in the hierarchy.
// Every GameObject has exactly one, created with it and never removable.
//
// World values are derived from the chain of parents and cached: setting a local or world value
// marks this transform and its descendants dirty (O(1) when already dirty, and when its children
// are all dirty since the last mark: nobody read them), and the next world read recomputes only
// what is stale. Reading world values of a clean transform costs nothing.
// World setters on a transform under a non-uniformly scaled, rotated parent are approximate (as in
// every TRS hierarchy: such a parent shears its children).

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Matrix4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace Engine::Scene {

enum class Space { Self, World };

class Transform final : public Component {
public:
    using Vector3 = Core::Vector3;
    using Quaternion = Core::Quaternion;
    using Matrix4 = Core::Matrix4;

    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    // ---- Local pose (relative to the parent) ----
    Vector3 LocalPosition() const { return _localPosition; }
    Quaternion LocalRotation() const { return _localRotation; }
    Vector3 LocalScale() const { return _localScale; }
    Vector3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
    // Where the local position, scale and parent sit (one cache line), for a reader of many
    // transforms in a row that wants to prefetch them.
    const void* LocalPoseAddress() const { return &_localPosition; }
    // Where the cached world matrix sits (one cache line), for the same kind of reader.
    const void* WorldMatrixAddress() const { return &_localToWorld; }
    // Changes whenever the local scale is set or the parent changes (not on moves or turns): a
    // reader that keeps something derived from those two can tell in one compare that it is stale.
    std::uint32_t ScaleAndParentVersion() const { return _scaleAndParentVersion; }
    void SetLocalPosition(Vector3 position);
    void SetLocalRotation(Quaternion rotation);
    void SetLocalScale(Vector3 scale);
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    void SetLocalPositionAndRotation(Vector3 position, Quaternion rotation);

    // ---- World pose ----
    Vector3 Position() const { return LocalToWorldMatrix().GetPosition(); }
    Quaternion Rotation() const {
        if (_worldDirty) {
            UpdateWorld();
        }
        return _worldRotation;
    }
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    // Scale in world space, read off the world matrix (exact without skew).
    Vector3 LossyScale() const;
    void SetPosition(Vector3 position);
    void SetRotation(Quaternion rotation);
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }

    // Inline for a clean transform (the usual case when read many times a frame); a dirty one
    // recomputes what is stale first.
    const Matrix4& LocalToWorldMatrix() const {
        if (_worldDirty) {
            UpdateWorld();
        }
        return _localToWorld;
    }
    const Matrix4& WorldToLocalMatrix() const {
        if (_worldDirty || _inverseDirty) {
            UpdateInverse();
        }
        return _worldToLocal;
    }

    // Local point -> world point (scale, rotation, translation) and back.
    Vector3 TransformPoint(Vector3 localPoint) const {
        return LocalToWorldMatrix().MultiplyPoint3x4(localPoint);
    }
    Vector3 InverseTransformPoint(Vector3 worldPoint) const {
        return WorldToLocalMatrix().MultiplyPoint3x4(worldPoint);
    }
    // Directions: rotation only, length kept.
    Vector3 TransformDirection(Vector3 localDirection) const { return Rotation() * localDirection; }
    Vector3 InverseTransformDirection(Vector3 worldDirection) const {
        return Rotation().Inverse() * worldDirection;
    }
    // Vectors: rotation and scale, no translation.
    Vector3 TransformVector(Vector3 localVector) const {
        return LocalToWorldMatrix().MultiplyVector(localVector);
    }
    Vector3 InverseTransformVector(Vector3 worldVector) const {
        return WorldToLocalMatrix().MultiplyVector(worldVector);
    }

    // Turns forward towards a world point; up as close to worldUp as possible. No-op on the point itself.
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::Up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::Up()) {
        LookAt(target.Position(), worldUp);
    }
    // Moves by `translation`, expressed in this transform's axes (Self) or the world's.
    void Translate(Vector3 translation, Space relativeTo = Space::Self);
    // Rotates by Euler degrees about this transform's axes (Self) or the world's.
    void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);
    // Rotates position and rotation about a world point and axis.
    void RotateAround(Vector3 worldPoint, Vector3 axis, float degrees);

    // ---- Hierarchy ----
    Transform* Parent() const { return _parent; }
    // Moves this object under `parent` (null: a root of its current scene), as the last child.
    // worldPositionStays keeps the world pose (local values recomputed); false keeps the local values.
    // Parenting under itself or a descendant, or under an object of another Runtime, logs an error
    // and changes nothing. May change activeInHierarchy, with OnEnable/OnDisable as usual.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& Root();
    bool IsChildOf(const Transform& ancestor) const; // true for itself too

    std::size_t ChildCount() const { return _children.size(); }
    // Null (and an error logged) when index is out of range.
    Transform* GetChild(std::size_t index) const;
    const std::vector<Transform*>& Children() const { return _children; }
    // Direct child by name, or a path of names ("Arm/Hand"). Inactive children count. Null if none.
    Transform* Find(std::string_view nameOrPath) const;

    // Position among its siblings (the parent's children, or its scene's roots).
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index); // clamped to the last position
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

private:
    friend class GameObject;
    friend class Runtime;

    explicit Transform(GameObject& owner);

    void MarkDirty();
    void UpdateWorld() const;
    void UpdateInverse() const;

    // The local pose, the parent and the dirty flags share the first cache line: a reader of many
    // root poses (the collision step) takes one line per transform, and a move of a transform whose
    // children are all dirty already (a floating piece with its model, every frame) writes only
    // that line. The world matrix and rotation, read and
    // written by the next world read, fill the next line and a part of the one after.
    alignas(64) Vector3 _localPosition;
    Vector3 _localScale = Vector3::One();
    Transform* _parent = nullptr;
    Quaternion _localRotation;
    std::uint32_t _scaleAndParentVersion = 0; // SetLocalScale and Runtime::Reparent bump it
    mutable bool _worldDirty = true;
    mutable bool _inverseDirty = true;
    // False when every child is dirty, so that MarkDirty need not visit them: a child becomes clean
    // only in its own UpdateWorld, which sets this on its parent. Children join dirty (new, or
    // marked by Runtime::Reparent), so false is true of them too.
    mutable bool _hasCleanChild = false;
    alignas(64) mutable Matrix4 _localToWorld;
    mutable Quaternion _worldRotation;
    std::vector<Transform*> _children;
    mutable Matrix4 _worldToLocal;
};

} // namespace Engine::Scene
