/*
 * Copies the component's fields into a renderer description and keeps that copy as the state last
 * applied. Apply stores the copy and the renderer it went to; Update compares that renderer with
 * the current service to notice a replacement, and OnDisable uses it to decide whether there is
 * water to clear. HeightAt reads the copy, so edited fields have no effect on it until Apply runs.
 */
#include "engine/uirender/WaterSurface.h"

#include "engine/render/SceneRenderer.h"
#include "engine/scene/Runtime.h"

namespace Engine::UiRender {

// _applied and _appliedTo are left at their defaults, so a copy does not count as shown until it
// applies itself.
WaterSurface::WaterSurface(const WaterSurface& other)
    : Behaviour(other), Level(other.Level), Dimension(other.Dimension), Layers(other.Layers),
      Extent(other.Extent), CellSize(other.CellSize), Deep(other.Deep), Crest(other.Crest),
      CrestHeight(other.CrestHeight), Shores(other.Shores), FoamWidth(other.FoamWidth), Foam(other.Foam) {}

Render::WaterDesc WaterSurface::Desc() const {
    Render::WaterDesc desc;
    desc.Level = Level;
    desc.Dimension = Dimension;
    desc.Layers = Layers;
    desc.Extent = Extent;
    desc.CellSize = CellSize;
    desc.Deep = Deep;
    desc.Crest = Crest;
    desc.CrestHeight = CrestHeight;
    desc.Shores.reserve(Shores.size());
    for (const WaterShore& shore : Shores)
        desc.Shores.push_back({shore.Min, shore.Max});
    desc.FoamWidth = FoamWidth;
    desc.Foam = Foam;
    return desc;
}

float WaterSurface::HeightAt(float x, float z) const {
    return Render::WaveHeight(_applied, x, z, static_cast<float>(GetRuntime().GetClock().Time()));
}

void WaterSurface::Apply() {
    _applied = Desc();
    Render::SceneRenderer* renderer = GetRuntime().Services().Get<Render::SceneRenderer>();
    // Stored even when null, so that Update without a renderer finds no difference and does not
    // reapply each frame.
    _appliedTo = renderer;
    if (renderer != nullptr) renderer->SetWater(_applied);
}

void WaterSurface::OnEnable() {
    Apply();
}

void WaterSurface::Update() {
    // A renderer made (or replaced) after OnEnable: one lookup a frame, a copy only on a change.
    if (GetRuntime().Services().Get<Render::SceneRenderer>() != _appliedTo) Apply();
}

void WaterSurface::OnDisable() {
    Render::SceneRenderer* renderer = GetRuntime().Services().Get<Render::SceneRenderer>();
    const bool wasShown = renderer != nullptr && renderer == _appliedTo;
    _appliedTo = nullptr;
    if (!wasShown) return;
    renderer->SetWater(std::nullopt);
    // Another surface still enabled takes over (a walk of the objects, on disable only).
    for (WaterSurface* other : GetRuntime().FindObjectsOfType<WaterSurface>())
        if (other != this && other->IsActiveAndEnabled()) {
            // The first enabled surface found wins, whatever the enabling order.
            other->Apply();
            break;
        }
}

} // namespace Engine::UiRender
