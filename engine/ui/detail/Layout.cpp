/*
 * Lays out rectangles by writing their Transforms, and walks the result in draw order.
 * CollectLayers picks and sorts the canvases that draw on their own; WalkLayer resolves such a
 * canvas up through its parents, then Walk goes down, handing each laid-out rectangle to the
 * children as the one to fit into. Apply records the x, y it wrote in the RectTransform, which is
 * how Adopt tells an outside move from the layout's own. ScreenToLocal goes the other way, from a
 * screen point to local space, and relies on Transforms that are already laid out.
 */
#include "engine/ui/detail/Layout.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Engine::Ui::Detail {

using Core::Vector2;
using Core::Vector3;

namespace {

// The pivot becomes the local origin: size 100x40 with pivot (0.5, 0) gives x = -50, y = 0, 100
// wide and 40 high.
Rect PivotRect(Vector2 size, Vector2 pivot) {
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Canvas* RootCanvasOn(const Scene::GameObject& object) {
    auto* canvas = ExactComponent<Canvas>(object);
    return canvas != nullptr && canvas->IsRootCanvas() ? canvas : nullptr;
}

bool HasEnabledRaycaster(const Scene::GameObject& object) {
    auto* raycaster = ExactComponent<GraphicRaycaster>(object);
    return raycaster != nullptr && raycaster->IsActiveAndEnabled();
}

void Walk(const WalkNode& node, Core::FunctionRef<void(const WalkNode&)> visit) {
    // The parent comes before its children, and siblings follow in Transform order, so later
    // visits lie on top.
    visit(node);
    // Visitors only read: the hierarchy does not change during a walk.
    for (Scene::Transform* childTransform : node.Object->GetTransform().Children()) {
        Scene::GameObject& child = childTransform->GetGameObject();
        if (!child.ActiveInHierarchy()) {
            continue;
        }
        auto* rect = ExactComponent<RectTransform>(child);
        // With no rectangle here there is nothing to fit the children into, so the whole branch
        // ends.
        if (rect == nullptr) {
            if (const auto* graphic = child.GetComponent<Graphic>()) {
                graphic->Rectangle(); // warns once
            }
            continue;
        }
        bool raycastable = node.Raycastable;
        if (auto* canvas = ExactComponent<Canvas>(child)) {
            // A canvas with OverrideSorting comes out of CollectLayers as a layer of its own;
            // walking into it here as well would visit its elements twice.
            if (!canvas->IsActiveAndEnabled() || canvas->OverrideSorting) {
                continue;
            }
            // The nested canvas's own raycaster replaces the inherited flag rather than adding to
            // it, so its subtree can be hit or not regardless of the canvas above.
            raycastable = HasEnabledRaycaster(child);
        }
        Walk({&child, rect, Layout::Apply(*rect, node.Local), raycastable}, visit);
    }
}

} // namespace

Graphic* AsGraphic(Scene::Component& component) {
    static const Scene::ComponentType* const image = &Scene::ComponentTypeOf<Image>();
    static const Scene::ComponentType* const text = &Scene::ComponentTypeOf<Text>();
    // This list only saves time: a type missing from it still gets the right answer from the
    // dynamic_cast at the end.
    static const Scene::ComponentType* const notGraphics[] = {
        &Scene::ComponentTypeOf<Scene::Transform>(), &Scene::ComponentTypeOf<RectTransform>(),
        &Scene::ComponentTypeOf<Button>(),           &Scene::ComponentTypeOf<Canvas>(),
        &Scene::ComponentTypeOf<GraphicRaycaster>(), &Scene::ComponentTypeOf<CanvasScaler>()};
    const Scene::ComponentType* type = &component.Type();
    if (type == image) {
        return static_cast<Image*>(&component);
    }
    if (type == text) {
        return static_cast<Text*>(&component);
    }
    for (const Scene::ComponentType* other : notGraphics) {
        if (type == other) {
            return nullptr;
        }
    }
    return dynamic_cast<Graphic*>(&component);
}

bool Layout::IsLayoutRoot(const RectTransform& rect) {
    return RootCanvasOn(rect.GetGameObject()) != nullptr || rect.ParentRect() == nullptr;
}

Rect Layout::ApplyRoot(const RectTransform& rect) {
    Canvas* canvas = RootCanvasOn(rect.GetGameObject());
    // Outside overlay mode the root is not moved: its Transform stays as placed in the scene and
    // sizeDelta alone gives the size.
    if (canvas == nullptr || canvas->Mode != RenderMode::ScreenSpaceOverlay) {
        return PivotRect(rect._sizeDelta, rect._pivot);
    }
    // The overlay root covers the screen; its Transform maps canvas units to pixels, so every
    // element's world position below it is in screen pixels.
    const EventSystem* system = EventSystemOf(rect.GetGameObject());
    // Without an EventSystem the screen counts as zero-sized, so the overlay root collapses to an
    // empty rectangle.
    const Vector2 screen = system != nullptr ? system->ScreenSize() : Vector2::Zero();
    const float scale = canvas->ScaleFactor();
    Scene::Transform& transform = rect.GetTransform();
    const Vector3 position{rect._pivot.x * screen.x, rect._pivot.y * screen.y, 0.0f};
    // Each setter is called only on a difference, so a settled root is not written again.
    if (transform.Position() != position) {
        transform.SetPosition(position);
    }
    if (transform.Rotation() != Core::Quaternion::Identity()) {
        transform.SetRotation(Core::Quaternion::Identity());
    }
    Vector3 parentScale = Vector3::One();
    if (const Scene::Transform* parent = transform.Parent()) {
        parentScale = parent->LossyScale();
    }
    // Cancels the parent's scale so that the root's world scale equals the canvas scale: scale 2
    // under a parent scaled 0.5 needs a local 4. An axis the parent scales to 0 cannot be
    // cancelled and keeps the plain value.
    const auto divide = [](float value, float by) { return by != 0.0f ? value / by : value; };
    const Vector3 localScale{divide(scale, parentScale.x), divide(scale, parentScale.y), divide(scale, parentScale.z)};
    if (transform.LocalScale() != localScale) {
        transform.SetLocalScale(localScale);
    }
    // The size is in canvas units: a 1920x1080 screen at scale 2 gives 960x540.
    return PivotRect(screen / scale, rect._pivot);
}

namespace {
// The anchors' reference point (anchors lerped by the pivot) in the parent's local space.
Vector2 AnchorReference(const Vector2& anchorMin, const Vector2& anchorMax, const Vector2& pivot, const Rect& parent) {
    // On one axis, anchors 0 and 1 with pivot 0.5 give 0.5; in a parent from -100 to 100 that is
    // the point 0.
    const Vector2 reference = anchorMin + Vector2::Scale(anchorMax - anchorMin, pivot);
    return parent.Min() + Vector2::Scale(parent.Size(), reference);
}
} // namespace

// Solves Apply's position sum backwards: with the reference point at 10, a Transform moved to x =
// 35 gives an anchored x of 25. Before the first write there is nothing to compare with, so the
// stored anchored position wins over the Transform's.
void Layout::Adopt(const RectTransform& rect, const Rect& parentLocal) {
    if (!rect._hasWritten) {
        return;
    }
    const Vector3 current = rect.GetTransform().LocalPosition();
    if (current.x == rect._written.x && current.y == rect._written.y) {
        return;
    }
    rect._anchoredPosition =
        Vector2(current.x, current.y) - AnchorReference(rect._anchorMin, rect._anchorMax, rect._pivot, parentLocal);
    rect._written = {current.x, current.y};
}

Rect Layout::Apply(const RectTransform& rect, const Rect& parentLocal) {
    // Has to come before the position is worked out, or a move made from outside would be
    // overwritten with the old anchored position.
    Adopt(rect, parentLocal);
    // Anchors set apart stretch with the parent: a parent 200 wide, anchors 0.25 and 0.75 and a
    // sizeDelta of -10 give 100 - 10 = 90.
    const Vector2 size = Vector2::Scale(parentLocal.Size(), rect._anchorMax - rect._anchorMin) + rect._sizeDelta;
    const Vector2 local =
        AnchorReference(rect._anchorMin, rect._anchorMax, rect._pivot, parentLocal) + rect._anchoredPosition;

    Scene::Transform& transform = rect.GetTransform();
    const Vector3 current = transform.LocalPosition();
    // Layout owns x and y only; z is carried over from the Transform.
    if (current.x != local.x || current.y != local.y) {
        transform.SetLocalPosition({local.x, local.y, current.z});
    }
    rect._written = local;
    rect._hasWritten = true;
    return PivotRect(size, rect._pivot);
}

// Recurses to the root before applying anything, so each parent rectangle is final when its child
// uses it. ParentRect() is not null in the last line, because IsLayoutRoot has already taken that
// case.
Rect Layout::Resolve(const RectTransform& rect) {
    if (IsLayoutRoot(rect)) {
        return ApplyRoot(rect);
    }
    return Apply(rect, Resolve(*rect.ParentRect()));
}

void CollectLayers(const EventSystem& system, std::vector<CanvasLayer>& out) {
    out.clear();
    for (Canvas* canvas : system.Canvases()) {
        CanvasLayer layer;
        layer.LayerCanvas = canvas;
        layer.SortOrder = canvas->SortOrder;
        bool visible = true;
        Canvas* root = canvas;
        // Climbs all the way up: the last canvas met is the root, and one disabled canvas on the
        // way hides this one too.
        for (const Scene::Transform* t = canvas->GetTransform().Parent(); t != nullptr; t = t->Parent()) {
            if (auto* above = ExactComponent<Canvas>(t->GetGameObject())) {
                ++layer.Depth;
                root = above;
                visible = visible && above->Enabled();
            }
        }
        layer.Root = root;
        // A nested canvas without OverrideSorting is drawn within the walk of the layer around it.
        if (!visible || (layer.Depth > 0 && !canvas->OverrideSorting)) {
            continue;
        }
        out.push_back(layer);
    }
    // false sorts before true, so a world-space canvas with SortOrder 100 still lies behind an
    // overlay with 0. At equal SortOrder the deeper canvas is in front, and InstanceId settles
    // what is left, keeping the order stable between frames.
    const auto key = [](const CanvasLayer& layer) {
        const bool overlay = layer.Root->Mode == RenderMode::ScreenSpaceOverlay;
        return std::make_tuple(overlay, layer.SortOrder, layer.Depth, layer.LayerCanvas->InstanceId());
    };
    std::sort(out.begin(), out.end(), [&](const CanvasLayer& a, const CanvasLayer& b) { return key(a) < key(b); });
}

void WalkLayer(const CanvasLayer& layer, Core::FunctionRef<void(const WalkNode&)> visit) {
    Scene::GameObject& object = layer.LayerCanvas->GetGameObject();
    auto* rect = ExactComponent<RectTransform>(object);
    if (rect == nullptr) {
        layer.LayerCanvas->WarnNoRectOnce();
        return;
    }
    Walk({&object, rect, Layout::Resolve(*rect), HasEnabledRaycaster(object)}, visit);
}

// `local` is written only when the result is true.
bool ScreenToLocal(const RectTransform& rect, Vector2 screen, RenderMode mode, const UiCamera& camera, Vector2& local) {
    ScreenRay ray{{screen.x, screen.y, 0.0f}, Vector3::Forward()};
    if (mode == RenderMode::WorldSpace) {
        if (!camera.ScreenPointToRay) {
            return false;
        }
        const std::optional<ScreenRay> cameraRay = camera.ScreenPointToRay(screen);
        if (!cameraRay) {
            return false;
        }
        ray = *cameraRay;
    }
    const Core::Matrix4& toWorld = rect.GetTransform().LocalToWorldMatrix();
    const Vector3 origin = toWorld.GetPosition();
    // Not normalised: its length carries the element's scale, which is why the edge-on test below
    // is relative to both lengths. A zero scale on x or y gives a zero normal and is refused
    // there.
    const Vector3 normal = Vector3::Cross(toWorld.GetColumn3(0), toWorld.GetColumn3(1));
    const float denominator = Vector3::Dot(ray.Direction, normal);
    const float scale = ray.Direction.Magnitude() * normal.Magnitude();
    if (scale == 0.0f || std::fabs(denominator) <= 1e-6f * scale) {
        return false;
    }
    const float t = Vector3::Dot(origin - ray.Origin, normal) / denominator;
    // The overlay line starts at z = 0 and may meet the plane on either side, so a negative t is
    // refused only for a camera ray.
    if (mode == RenderMode::WorldSpace && t < 0.0f) {
        return false;
    }
    const Vector3 hit = rect.GetTransform().InverseTransformPoint(ray.Origin + ray.Direction * t);
    local = {hit.x, hit.y};
    return true;
}

EventSystem* EventSystemOf(const Scene::GameObject& object) {
    return object.GetRuntime().Services().Get<EventSystem>();
}

const UiCamera& CameraOf(const RectTransform& rect) {
    // Static, because the function returns a reference that must outlive the call.
    static const UiCamera none;
    const EventSystem* system = EventSystemOf(rect.GetGameObject());
    return system != nullptr ? system->Camera() : none;
}

} // namespace Engine::Ui::Detail
