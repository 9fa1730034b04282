#pragma once
// RectTransform: the rectangle of a UI element, laid out inside its parent's rectangle.
//
// It sits beside the object's Transform and owns the x and y of its local position: at every layout
// the Transform's local position is set to the pivot's place relative to the parent's pivot, in the
// parent's units, so that Transform::Position() of an element on a screen-space canvas reads its
// pivot in screen pixels (the root canvas's Transform is placed and scaled to make it so). Rotation,
// scale and local z stay the Transform's own, and hit tests and corners honour them. A move made
// through the Transform (a tween, Transform::SetPosition, re-parenting that keeps the world pose) is
// taken into AnchoredPosition at the next layout, so both ways of moving an element work.
//
// Layout happens on demand (every rect or corner query lays out the chain of parents), when the
// draw list is built, and for every element in the EventSystem's step 3 of a frame in which
// something that layout reads changed (a rectangle's setters, objects created, destroyed,
// re-parented, activated or deactivated, components added or removed, the screen, the canvases). A parent is
// the RectTransform on the parent object; an object without one above it is a layout root: the
// canvas root takes the screen (screen-space overlay) or its SizeDelta (world space), any other root
// its SizeDelta.
//
// Units: canvas units (screen pixels divided by the canvas scale factor) on screen-space canvases,
// the canvas object's local units on world-space ones.

#include <array>
#include <optional>
#include <string>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Rect.h"

namespace Engine::Scene {
class Runtime;
class Transform;
} // namespace Engine::Scene

namespace Engine::Ui {

class Canvas;
namespace Detail {
struct Layout;
}

class RectTransform final : public Scene::Component {
public:
    using Vector2 = Core::Vector2;
    using Vector3 = Core::Vector3;

    RectTransform() = default;
    RectTransform(const RectTransform&) = default;

    // Fractions of the parent's rectangle, (0, 0) its bottom-left, (1, 1) its top-right.
    Vector2 AnchorMin() const { return _anchorMin; }
    Vector2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMin(Vector2 anchor);
    void SetAnchorMax(Vector2 anchor);
    // Fraction of this rectangle it is placed and rotated by.
    Vector2 Pivot() const { return _pivot; }
    void SetPivot(Vector2 pivot);
    // Pivot relative to the anchors' reference point (the anchors lerped by the pivot).
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);
    // Size minus the anchors' span: the size itself when both anchors coincide.
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 sizeDelta);
    // Offsets of the bottom-left and top-right corners from their anchors.
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsetMin(Vector2 offset);
    void SetOffsetMax(Vector2 offset);
    // Sets SizeDelta so that the width or height along `axis` (0 x, 1 y) is `size`.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // Its rectangle in its own local space (origin at the pivot), after laying out its parents.
    Rect GetRect() const;
    // Corners in world space: bottom-left, top-left, top-right, bottom-right. On a screen-space
    // overlay canvas world space is screen pixels (z as the Transforms have it).
    std::array<Vector3, 4> WorldCorners() const;
    // Bounds of the corners in the root canvas's units, origin at the canvas's bottom-left; empty
    // outside a canvas.
    Rect CanvasRect() const;
    // Bounds of the corners in screen pixels. Only for screen-space overlay canvases: nullopt on a
    // world-space canvas (it needs a camera) or outside any canvas.
    std::optional<Rect> ScreenRect() const;

    // The RectTransform of the parent object, or null for a layout root.
    RectTransform* ParentRect() const;
    // The top-most Canvas among this object and its parents, or null.
    Canvas* RootCanvas() const;

    static void Describe(Scene::TypeDesc<RectTransform>& d);

private:
    friend struct Detail::Layout;

    // Takes a move made through the Transform since the last layout into _anchoredPosition.
    void AdoptTransformMove() const;
    // Before a change of this rectangle: takes a pending Transform move of it and, when its size or
    // pivot may change (`resizes`), of its child elements, measured from the rectangle as it was
    // (as a layout before the change would have); then tells the EventSystem to lay out again.
    void WillChange(bool resizes);

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    mutable Vector2 _anchoredPosition;
    Vector2 _sizeDelta{100.0f, 100.0f};
    // Local x, y last written to the Transform, to tell our writes from moves made by others.
    mutable Vector2 _written;
    mutable bool _hasWritten = false;
};

// A new active object with a RectTransform (sized 100 x 100, centred), under `parent` when given.
RectTransform& CreateUiObject(Scene::Runtime& runtime, std::string name, Scene::Transform* parent = nullptr);

} // namespace Engine::Ui
