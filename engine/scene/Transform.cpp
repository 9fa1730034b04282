/*
 * Keeps a local pose per node and derives the world matrix, world rotation and inverse from the
 * chain of parents on demand. Setters write local values and call MarkDirty, which spreads down
 * the tree; reads go through UpdateWorld, which climbs to the nearest clean ancestor and
 * recomputes on the way back. World setters first convert into the parent's space, so the local
 * values remain the source of truth. Both walks rest on one rule: a dirty node has no clean
 * descendant. Code that writes a local field must therefore call MarkDirty afterwards.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

namespace Engine::Scene {

Transform::Transform(GameObject& owner) {
    _gameObject = &owner;
}

void Transform::MarkDirty() {
    // Dirty implies every descendant is dirty too, so the walk stops at the first dirty node.
    if (_worldDirty) {
        return;
    }
    _worldDirty = true;
    _inverseDirty = true;
    // Children that nobody read since the last mark are dirty still (and so are theirs).
    if (!_hasCleanChild) {
        return;
    }
    // The loop leaves all children dirty, so the flag can drop; the next child to run UpdateWorld
    // raises it again.
    _hasCleanChild = false;
    for (Transform* child : _children) {
        child->MarkDirty();
    }
}

namespace {

// a * b for affine matrices (bottom row 0 0 0 1): 36 multiplications instead of 64.
void MultiplyAffine(const Core::Matrix4& a, const Core::Matrix4& b, Core::Matrix4& out) {
    // Matrices are stored by column, with the translation in elements 12 to 14. out must not be a:
    // each column written would corrupt values of a that later columns still read.
    const float* x = a.m;
    const float* y = b.m;
    float* r = out.m;
    for (int column = 0; column < 4; ++column) {
        const float y0 = y[column * 4], y1 = y[column * 4 + 1], y2 = y[column * 4 + 2];
        // Only the last column is a point, so only it picks up a's translation.
        const float w = column == 3 ? 1.0f : 0.0f;
        r[column * 4] = x[0] * y0 + x[4] * y1 + x[8] * y2 + x[12] * w;
        r[column * 4 + 1] = x[1] * y0 + x[5] * y1 + x[9] * y2 + x[13] * w;
        r[column * 4 + 2] = x[2] * y0 + x[6] * y1 + x[10] * y2 + x[14] * w;
        r[column * 4 + 3] = w;
    }
}

} // namespace

void Transform::UpdateWorld() const {
    if (!_worldDirty) {
        return;
    }
    if (_parent != nullptr) {
        // The recursion ends at the first clean ancestor, whose own ancestors are clean too.
        _parent->UpdateWorld();
        // Without this, the parent's next MarkDirty would skip its children and this node would
        // keep a stale world matrix.
        _parent->_hasCleanChild = true;
        MultiplyAffine(_parent->_localToWorld, Matrix4::TRS(_localPosition, _localRotation, _localScale),
                       _localToWorld);
        _worldRotation = _parent->_worldRotation * _localRotation;
    } else {
        _localToWorld = Matrix4::TRS(_localPosition, _localRotation, _localScale);
        _worldRotation = _localRotation;
    }
    _worldDirty = false;
    _inverseDirty = true;
}

void Transform::SetLocalPosition(Vector3 position) {
    _localPosition = position;
    MarkDirty();
}

void Transform::SetLocalRotation(Quaternion rotation) {
    // Normalizing here keeps rounding errors from building up when Rotate multiplies onto the
    // stored rotation again and again.
    _localRotation = rotation.Normalized();
    MarkDirty();
}

void Transform::SetLocalScale(Vector3 scale) {
    _localScale = scale;
    ++_scaleAndParentVersion;
    MarkDirty();
}

void Transform::SetLocalPositionAndRotation(Vector3 position, Quaternion rotation) {
    _localPosition = position;
    _localRotation = rotation.Normalized();
    MarkDirty();
}

Transform::Vector3 Transform::LossyScale() const {
    // _worldRotation is read directly below, so the cache has to be fresh first.
    UpdateWorld();
    // Undo the world rotation on each scaled basis column; what is left on the diagonal is the scale.
    const Quaternion inverse = _worldRotation.Inverse();
    // With scale (2, 3, 4) and a quarter turn about Z, column 0 is (0, 2, 0); turned back it is
    // (2, 0, 0), giving x = 2.
    return {(inverse * _localToWorld.GetColumn3(0)).x, (inverse * _localToWorld.GetColumn3(1)).y,
            (inverse * _localToWorld.GetColumn3(2)).z};
}

void Transform::SetPosition(Vector3 position) {
    // Under an unrotated parent at (10, 0, 0) with scale 2, world (14, 0, 0) becomes local (2, 0,
    // 0).
    _localPosition = _parent != nullptr ? _parent->InverseTransformPoint(position) : position;
    MarkDirty();
}

void Transform::SetRotation(Quaternion rotation) {
    // World rotation is parent * local, so the parent's inverse goes on the left to leave the
    // local part.
    _localRotation =
        _parent != nullptr ? (_parent->Rotation().Inverse() * rotation).Normalized() : rotation.Normalized();
    MarkDirty();
}

// Each setter depends on the parent's pose alone, so their order does not matter, and the second
// MarkDirty stops at once because this node is still dirty.
void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

void Transform::UpdateInverse() const {
    // Must run before the flag test, since recomputing the world matrix also makes the inverse
    // stale.
    UpdateWorld();
    if (_inverseDirty) {
        _worldToLocal = _localToWorld.Inverse();
        _inverseDirty = false;
    }
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    const Vector3 direction = worldTarget - Position();
    // A target this close gives no usable direction, so the rotation stays as it was.
    if (direction.Magnitude() < 1e-5f) {
        return;
    }
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

void Transform::Translate(Vector3 translation, Space relativeTo) {
    // TransformDirection ignores scale, so moving 3 units in Self space covers 3 world units even
    // on an object scaled by 2.
    SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) {
    const Quaternion delta = Quaternion::Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the object's own axes; multiplying on the left, as
        // below, turns about the world's.
        SetLocalRotation(_localRotation * delta);
    } else {
        SetRotation(delta * Rotation());
    }
}

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo) {
    const Quaternion delta = Quaternion::AngleAxis(degrees, axis);
    if (relativeTo == Space::Self) {
        SetLocalRotation(_localRotation * delta);
    } else {
        SetRotation(delta * Rotation());
    }
}

void Transform::RotateAround(Vector3 worldPoint, Vector3 axis, float degrees) {
    const Quaternion delta = Quaternion::AngleAxis(degrees, axis);
    // Both arguments are computed from the old pose before the call changes anything. Half a turn
    // about Y around (1, 0, 0) takes (3, 0, 0) to (-1, 0, 0).
    SetPositionAndRotation(worldPoint + delta * (Position() - worldPoint), delta * Rotation());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GetRuntime().Reparent(*this, parent, worldPositionStays);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent != nullptr) {
        t = t->_parent;
    }
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->_parent) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

Transform* Transform::GetChild(std::size_t index) const {
    if (index >= _children.size()) {
        Core::Log::Error("Transform child index " + std::to_string(index) + " out of range (" +
                             std::to_string(_children.size()) + " children)",
                         Name());
        return nullptr;
    }
    return _children[index];
}

Transform* Transform::Find(std::string_view nameOrPath) const {
    const std::size_t slash = nameOrPath.find('/');
    const std::string_view head = nameOrPath.substr(0, slash);
    for (Transform* child : _children) {
        if (child->Name() == head) {
            if (slash == std::string_view::npos) {
                return child;
            }
            // Siblings may share a name: for "Arm/Hand", an Arm without a Hand does not end the
            // search, and the next Arm is tried.
            if (Transform* found = child->Find(nameOrPath.substr(slash + 1))) {
                return found;
            }
        }
    }
    return nullptr;
}

std::size_t Transform::SiblingIndex() const {
    const std::vector<Transform*>* siblings = _parent != nullptr ? &_parent->_children : nullptr;
    if (siblings != nullptr) {
        return static_cast<std::size_t>(std::find(siblings->begin(), siblings->end(), this) -
                                        siblings->begin());
    }
    const Scene scene = GetGameObject().GetScene();
    const auto& roots = scene.RootGameObjects();
    return static_cast<std::size_t>(std::find(roots.begin(), roots.end(), &GetGameObject()) - roots.begin());
}

namespace {
template <class T> void MoveWithin(std::vector<T*>& list, T* item, std::size_t index) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) {
        return;
    }
    list.erase(it);
    // Clamped after the erase, so index is the item's final position: moving A to 2 in {A, B, C,
    // D} gives {B, C, A, D}.
    index = std::min(index, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), item);
}
} // namespace

// Poses do not depend on sibling order, so nothing is marked dirty. A root without a scene is left
// alone.
void Transform::SetSiblingIndex(std::size_t index) {
    if (_parent != nullptr) {
        MoveWithin(_parent->_children, this, index);
    } else if (Detail::SceneData* scene = GetGameObject()._scene) {
        // The index counts roots, not the holes removed roots leave; each root then keeps its slot.
        scene->Compact();
        MoveWithin(scene->Roots, &GetGameObject(), index);
        for (std::size_t i = 0; i < scene->Roots.size(); ++i)
            scene->Roots[i]->_rootIndex = static_cast<std::uint32_t>(i);
    }
}

void Transform::SetAsLastSibling() {
    // MoveWithin clamps this to the end of the list.
    SetSiblingIndex(SIZE_MAX);
}

} // namespace Engine::Scene
