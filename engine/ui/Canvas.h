#pragma once
// Canvas: the root of a tree of UI elements, drawn and hit-tested as one layer.
//
// A root canvas (no Canvas above it) takes the whole screen in ScreenSpaceOverlay mode, drawn over
// the 3D scene in screen pixels divided by its scale factor (see CanvasScaler); in WorldSpace mode it
// is a flat panel in the 3D world, sized by its RectTransform's SizeDelta and placed by its
// Transform. A canvas nested in another is part of its parent's layer (disabling it hides its
// subtree) unless OverrideSorting gives it its own SortOrder.
//
// Order of layers, back to front: world-space canvases, then overlay canvases; within each by
// SortOrder, then nested canvases above their parents, then creation order. Within a layer, elements
// draw in hierarchy order (depth-first, children in sibling order): later is on top.
// The object needs a RectTransform. Canvases take part only while active and enabled, and only on a
// Runtime that has an EventSystem.

#include <cstdint>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace Engine::Ui {

class EventSystem;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
inline void Describe(Scene::EnumDesc<RenderMode>& d) {
    d.Value("ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay).Value("WorldSpace", RenderMode::WorldSpace);
}

class Canvas final : public Scene::Behaviour {
public:
    RenderMode Mode = RenderMode::ScreenSpaceOverlay; // read from the root canvas only
    int SortOrder = 0;
    bool OverrideSorting = false; // nested canvases: own layer and SortOrder

    Canvas() = default;
    Canvas(const Canvas& other)
        : Behaviour(other), Mode(other.Mode), SortOrder(other.SortOrder), OverrideSorting(other.OverrideSorting) {}

    // No Canvas among its parents.
    bool IsRootCanvas() const;
    // The top-most Canvas among this object and its parents (itself for a root canvas).
    Canvas& RootCanvas() const;
    // Screen pixels per canvas unit on an overlay root: the CanvasScaler's factor for the current
    // screen, 1 without a scaler. 1 for world-space canvases. Always > 0.
    float ScaleFactor() const;
    // The effective render mode: the root canvas's.
    RenderMode EffectiveMode() const;

    // Internal: a warning, once per canvas, that it cannot lay out without a RectTransform.
    void WarnNoRectOnce() const;

    static void Describe(Scene::TypeDesc<Canvas>& d) {
        d.Field("RenderMode", &Canvas::Mode)
            .Field("SortOrder", &Canvas::SortOrder)
            .Field("OverrideSorting", &Canvas::OverrideSorting);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class EventSystem;
    EventSystem* _registeredWith = nullptr;
    mutable bool _warnedNoRect = false;
};

} // namespace Engine::Ui
