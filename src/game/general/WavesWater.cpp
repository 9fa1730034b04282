/*
 * Hands the wave configuration to the rendered water once, on waking; later changes to the
 * configuration are not copied.
 */
#include "src/game/general/WavesWater.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace Modules::Quorvel::General {

void WavesWater::Awake() {
    auto* surface = Surface.Get();
    if (surface == nullptr) surface = GetComponent<Engine::UiRender::WaterSurface>();
    const WavesConfig* config = Config.Get();
    if (surface == nullptr || config == nullptr) {
        Engine::Core::Log::Warning("WavesWater: needs a WavesConfig and a WaterSurface", Name());
        // Leaves the surface with the settings it already had.
        return;
    }
    surface->Dimension = config->Dimension;
    // Without this, layers already on the surface would add to the configured ones.
    surface->Layers.clear();
    for (const Iteration& iteration : config->Iterations)
        surface->Layers.push_back({iteration.Speed, iteration.Scale, iteration.Height, iteration.Alternate});
    surface->Apply();
}

} // namespace Modules::Quorvel::General
