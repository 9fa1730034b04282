#pragma once
// WaterSurface: the scene's animated water as a component, so a document can set it:
//
//   {"type": "WaterSurface", "Level": 0, "Dimension": 6,
//    "Layers": [{"Speed": [0.6, 0.4], "Scale": [1, 1], "Height": 0.45}],
//    "Shores": [{"Min": [-4, -2], "Max": [0, 2]}]}
//
// While enabled it hands its description to the runtime's SceneRenderer service (the last one
// enabled wins); disabling it takes the water away again. A SceneRenderer made after it was enabled
// gets the water in the next Update. After changing fields at run time, call Apply. Headless
// runs (no SceneRenderer) keep the description too, for HeightAt.

#include <vector>

#include "engine/core/Vector2.h"
#include "engine/render/Color.h"
#include "engine/render/Water.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace Engine::Render {
class SceneRenderer;
}

namespace Engine::UiRender {

// A rectangle of ground in the water, world x and z (a foam band is drawn around it).
struct WaterShore {
    Core::Vector2 Min{};
    Core::Vector2 Max{};

    static void Describe(Scene::TypeDesc<WaterShore>& d) {
        d.Field("Min", &WaterShore::Min).Field("Max", &WaterShore::Max);
    }
};

class WaterSurface final : public Scene::Behaviour {
public:
    // Defaults are the renderer's (see Render::WaterDesc for what each one does).
    float Level = 0.0f;
    int Dimension = 1;
    std::vector<Render::WaveLayer> Layers;
    float Extent = Render::WaterDesc{}.Extent;
    float CellSize = Render::WaterDesc{}.CellSize;
    Render::Color Deep = Render::WaterDesc{}.Deep;
    Render::Color Crest = Render::WaterDesc{}.Crest;
    float CrestHeight = Render::WaterDesc{}.CrestHeight;
    std::vector<WaterShore> Shores;
    float FoamWidth = Render::WaterDesc{}.FoamWidth;
    Render::Color Foam = Render::WaterDesc{}.Foam;

    WaterSurface() = default;
    WaterSurface(const WaterSurface& other);

    // The renderer's description of these fields.
    Render::WaterDesc Desc() const;
    // The surface's height at world (x, z) now (the runtime's scaled game time), with the fields as
    // of the last Apply (done when enabled): what is drawn there.
    float HeightAt(float x, float z) const;
    // Hands the current fields to the SceneRenderer, if there is one.
    void Apply();

    static void Describe(Scene::TypeDesc<WaterSurface>& d) {
        d.Field("Level", &WaterSurface::Level)
            .Field("Dimension", &WaterSurface::Dimension)
            .Field("Layers", &WaterSurface::Layers)
            .Field("Extent", &WaterSurface::Extent)
            .Field("CellSize", &WaterSurface::CellSize)
            .Field("Deep", &WaterSurface::Deep)
            .Field("Crest", &WaterSurface::Crest)
            .Field("CrestHeight", &WaterSurface::CrestHeight)
            .Field("Shores", &WaterSurface::Shores)
            .Field("FoamWidth", &WaterSurface::FoamWidth)
            .Field("Foam", &WaterSurface::Foam);
    }

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    Render::WaterDesc _applied;
    // Compared, never dereferenced: the renderer the water was handed to (it may be gone).
    const Render::SceneRenderer* _appliedTo = nullptr;
};

} // namespace Engine::UiRender
