#pragma once
// Draws the water with the same wave layers the game floats things on: copies a WavesConfig into
// the scene's WaterSurface when it wakes, so what is drawn and what WavesSystem computes agree.

#include "engine/scene/AssetRef.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/uirender/WaterSurface.h"
#include "src/game/general/WavesConfig.h"

namespace Modules::Quorvel::General {

class WavesWater : public Engine::Scene::Behaviour {
public:
    Engine::Scene::AssetRef<WavesConfig> Config;
    // The surface to drive; unset: the WaterSurface on this object.
    Engine::Scene::Ref<Engine::UiRender::WaterSurface> Surface;

    static void Describe(Engine::Scene::TypeDesc<WavesWater>& d) {
        d.Field("Config", &WavesWater::Config).Field("Surface", &WavesWater::Surface);
    }

protected:
    void Awake() override;
};

} // namespace Modules::Quorvel::General
