#pragma once
// Internal: rectangle layout, canvas layers and the walk over their elements. Not for game code.

#include <type_traits>
#include <vector>

#include "engine/core/FunctionRef.h"
#include "engine/core/Vector2.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiCamera.h"

namespace Engine::Ui {
class EventSystem;
class Graphic;
class RectTransform;
} // namespace Engine::Ui

namespace Engine::Ui::Detail {

// GetComponent for a final component type by its type record: no dynamic_cast, which the layout
// walk would otherwise pay for every component of every element each frame.
template <class T> T* ExactComponent(const Scene::GameObject& object) {
    static_assert(std::is_final_v<T>, "only a final type can be matched exactly");
    static const Scene::ComponentType* const type = &Scene::ComponentTypeOf<T>();
    for (Scene::Component* component : object.Components()) {
        if (&component->Type() == type) {
            return static_cast<T*>(component);
        }
    }
    return nullptr;
}

// The component as a Graphic, or null: exact matches for the engine's own types, a dynamic_cast
// only for component types the UI does not know.
Graphic* AsGraphic(Scene::Component& component);

struct Layout {
    // Lays out `rect` and its chain of parents; returns its local rectangle (origin at its pivot).
    static Rect Resolve(const RectTransform& rect);
    // Lays out `rect` inside its parent's local rectangle, writing the Transform's local x, y.
    static Rect Apply(const RectTransform& rect, const Rect& parentLocal);
    // Takes the Transform's local x, y, when someone else moved it since our last write, into the
    // anchored position (exact also after re-parenting: measured from the current parent).
    static void Adopt(const RectTransform& rect, const Rect& parentLocal);
    // A root canvas or an object with no RectTransform above it.
    static bool IsLayoutRoot(const RectTransform& rect);
    static Rect ApplyRoot(const RectTransform& rect);
};

// A canvas drawn and hit as one layer: a root canvas or a nested one with OverrideSorting.
struct CanvasLayer {
    Canvas* LayerCanvas = nullptr;
    Canvas* Root = nullptr;
    int SortOrder = 0;
    int Depth = 0; // canvases above it
};
// Layers of the enabled canvases, back to front.
void CollectLayers(const EventSystem& system, std::vector<CanvasLayer>& out);

struct WalkNode {
    Scene::GameObject* Object = nullptr;
    RectTransform* Rectangle = nullptr;
    Rect Local;              // its laid-out local rectangle
    bool Raycastable = false; // its nearest canvas has an active, enabled GraphicRaycaster
};
// Visits the active elements of a layer in draw order (back to front), laying each out first.
// Objects without a RectTransform end the walk of their branch; nested canvases that are disabled
// or have their own layer are left out with their subtrees.
void WalkLayer(const CanvasLayer& layer, Core::FunctionRef<void(const WalkNode&)> visit);

// The point of a laid-out rectangle's plane under a screen point, in its local space. Overlay: the
// line through the screen point along z; world space: the camera's ray (false without one, or when
// the plane is behind it). False when the plane is edge-on or degenerate.
bool ScreenToLocal(const RectTransform& rect, Core::Vector2 screen, RenderMode mode, const UiCamera& camera,
                   Core::Vector2& local);

// The camera hooks of the Runtime's EventSystem; empty hooks when it has none.
const UiCamera& CameraOf(const RectTransform& rect);
EventSystem* EventSystemOf(const Scene::GameObject& object);

} // namespace Engine::Ui::Detail
