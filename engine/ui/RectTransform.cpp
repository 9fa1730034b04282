/*
 * Keeps a rectangle's anchors, pivot, size and position in step with a Transform that other code
 * may move too. Setters call WillChange before they write a field and leave the new pose to the
 * next layout. Reading the position first takes in an outside move, so even const calls can update
 * stored state. GetRect is resolved on each call, but the world, canvas and screen rectangles also
 * go through the Transform, so after a setter they mix the new size with the old pose until layout
 * runs.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/detail/Layout.h"

namespace Engine::Ui {

using Detail::ExactComponent;

using Core::Vector2;
using Core::Vector3;

void RectTransform::Describe(Scene::TypeDesc<RectTransform>& d) {
    d.Field("AnchorMin", &RectTransform::_anchorMin)
        .Field("AnchorMax", &RectTransform::_anchorMax)
        .Field("Pivot", &RectTransform::_pivot)
        .Field("AnchoredPosition", &RectTransform::_anchoredPosition)
        .Field("SizeDelta", &RectTransform::_sizeDelta);
}

// An x or y that differs from _written means the Transform was moved since; z is ignored. A layout
// root only notes the new place, while other rectangles convert it against the parent's rectangle.
// The dereference of ParentRect() relies on a rectangle without a parent one counting as a layout
// root.
void RectTransform::AdoptTransformMove() const {
    if (!_hasWritten) {
        return;
    }
    const Vector3 local = GetTransform().LocalPosition();
    if (local.x == _written.x && local.y == _written.y) {
        return;
    }
    if (Detail::Layout::IsLayoutRoot(*this)) {
        _written = {local.x, local.y};
        return;
    }
    Detail::Layout::Adopt(*this, Detail::Layout::Resolve(*ParentRect()));
}

// Must run before the field is written: pending moves of this rectangle and, when it resizes, of
// its direct children have to be read against the old geometry. Afterwards the same Transform
// position would convert to a different anchored position.
void RectTransform::WillChange(bool resizes) {
    AdoptTransformMove();
    if (resizes && _hasWritten) {
        const Rect local = Detail::Layout::Resolve(*this);
        for (const Scene::Transform* child : GetTransform().Children()) {
            if (const auto* rect = ExactComponent<RectTransform>(child->GetGameObject())) {
                Detail::Layout::Adopt(*rect, local);
            }
        }
    }
    if (EventSystem* system = Detail::EventSystemOf(GetGameObject())) {
        system->MarkLayoutChanged();
    }
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
    if (_anchorMin == anchor) {
        return;
    }
    WillChange(true);
    _anchorMin = anchor;
}

void RectTransform::SetAnchorMax(Vector2 anchor) {
    if (_anchorMax == anchor) {
        return;
    }
    WillChange(true);
    _anchorMax = anchor;
}

void RectTransform::SetPivot(Vector2 pivot) {
    if (_pivot == pivot) {
        return;
    }
    WillChange(true);
    _pivot = pivot;
}

void RectTransform::SetSizeDelta(Vector2 sizeDelta) {
    if (_sizeDelta == sizeDelta) {
        return;
    }
    WillChange(true);
    _sizeDelta = sizeDelta;
}

Vector2 RectTransform::AnchoredPosition() const {
    AdoptTransformMove();
    return _anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    // Compares through the getter because the raw field may be out of date after a Transform move.
    if (AnchoredPosition() == position) {
        return; // a pending Transform move is taken in and already sits there
    }
    WillChange(false);
    _anchoredPosition = position;
}

Vector2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - Vector2::Scale(_sizeDelta, _pivot);
}

Vector2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + Vector2::Scale(_sizeDelta, Vector2::One() - _pivot);
}

void RectTransform::SetOffsetMin(Vector2 offset) {
    // Moves the bottom-left corner only: the top-right one keeps its offset.
    const Vector2 change = offset - OffsetMin();
    if (change == Vector2::Zero()) {
        return;
    }
    WillChange(true);
    // With position 10, size 100 and pivot 0.5 the offsets are -40 and 60. Setting the minimum to
    // -20 gives change 20, size 80 and position 20, so the maximum stays 20 + 40 = 60.
    _sizeDelta -= change;
    _anchoredPosition += Vector2::Scale(change, Vector2::One() - _pivot);
}

void RectTransform::SetOffsetMax(Vector2 offset) {
    const Vector2 change = offset - OffsetMax();
    if (change == Vector2::Zero()) {
        return;
    }
    WillChange(true);
    _sizeDelta += change;
    _anchoredPosition += Vector2::Scale(change, _pivot);
}

// The anchors' share of the parent is taken off: size 150 in a parent of 400 with anchors 0.25 and
// 0.75 stores 150 - 200 = -50. Without a parent rectangle the size is stored as it is. Any axis
// but 0 means vertical.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    WillChange(true);
    const int a = axis == 0 ? 0 : 1;
    const Rect parent = ParentRect() != nullptr ? ParentRect()->GetRect() : Rect{};
    const float parentSize = a == 0 ? parent.Width : parent.Height;
    const float span = a == 0 ? _anchorMax.x - _anchorMin.x : _anchorMax.y - _anchorMin.y;
    (a == 0 ? _sizeDelta.x : _sizeDelta.y) = size - parentSize * span;
}

Rect RectTransform::GetRect() const {
    return Detail::Layout::Resolve(*this);
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    const Rect r = GetRect();
    const Scene::Transform& t = GetTransform();
    // Order: bottom left, top left, top right, bottom right.
    return {t.TransformPoint({r.X, r.Y, 0.0f}), t.TransformPoint({r.X, r.Y + r.Height, 0.0f}),
            t.TransformPoint({r.X + r.Width, r.Y + r.Height, 0.0f}), t.TransformPoint({r.X + r.Width, r.Y, 0.0f})};
}

namespace {
// Smallest upright box around the points, ignoring z; for a turned rectangle it is larger than the
// rectangle itself.
Rect Bounds(const std::array<Vector3, 4>& points) {
    Vector2 min{points[0].x, points[0].y};
    Vector2 max = min;
    for (const Vector3& p : points) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    return Rect::FromMinMax(min, max);
}
} // namespace

Rect RectTransform::CanvasRect() const {
    Canvas* root = RootCanvas();
    const auto* rootRect = root != nullptr ? ExactComponent<RectTransform>(root->GetGameObject()) : nullptr;
    if (rootRect == nullptr) {
        return {};
    }
    const Rect canvasLocal = rootRect->GetRect();
    std::array<Vector3, 4> corners = WorldCorners();
    const Scene::Transform& canvasTransform = rootRect->GetTransform();
    for (Vector3& corner : corners) {
        // Subtracting the canvas rectangle's own corner makes its bottom left the origin, wherever
        // its pivot lies.
        corner = canvasTransform.InverseTransformPoint(corner) - Vector3(canvasLocal.X, canvasLocal.Y, 0.0f);
    }
    return Bounds(corners);
}

std::optional<Rect> RectTransform::ScreenRect() const {
    Canvas* root = RootCanvas();
    // World coordinates are returned unchanged as screen pixels, which fits overlay canvases only.
    if (root == nullptr || root->Mode != RenderMode::ScreenSpaceOverlay) {
        return std::nullopt;
    }
    return Bounds(WorldCorners());
}

RectTransform* RectTransform::ParentRect() const {
    const Scene::Transform* parent = GetTransform().Parent();
    return parent != nullptr ? ExactComponent<RectTransform>(parent->GetGameObject()) : nullptr;
}

Canvas* RectTransform::RootCanvas() const {
    Canvas* found = nullptr;
    for (const Scene::Transform* t = &GetTransform(); t != nullptr; t = t->Parent()) {
        if (auto* canvas = ExactComponent<Canvas>(t->GetGameObject())) {
            // No early exit: the search goes on to the top so that the outermost canvas wins over
            // nested ones.
            found = canvas;
        }
    }
    return found;
}

RectTransform& CreateUiObject(Scene::Runtime& runtime, std::string name, Scene::Transform* parent) {
    Scene::GameObject& object = runtime.CreateObject(std::move(name), parent);
    return object.AddComponent<RectTransform>();
}

} // namespace Engine::Ui
