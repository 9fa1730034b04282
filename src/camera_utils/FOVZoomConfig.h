#pragma once

#include "engine/scene/ConfigAsset.h"
#include "engine/scene/Reflection.h"

namespace Modules::CameraUtils {

enum class FOVZoomMode { LinearZoom = 0, InterpolatedZoom = 1 };
inline void Describe(Engine::Scene::EnumDesc<FOVZoomMode>& d) {
    d.Value("LinearZoom", FOVZoomMode::LinearZoom).Value("InterpolatedZoom", FOVZoomMode::InterpolatedZoom);
}

// A field-of-view zoom for designers to tune; no system reads it yet.
class FOVZoomConfig : public Engine::Scene::ConfigAsset {
public:
    float DefaultFOV = 35.0f;    // degrees
    float TargetFOV = 35.0f;     // degrees
    float ChangeSpeed = 1.0f;    // towards TargetFOV
    float NormalizeSpeed = 1.0f; // back to DefaultFOV
    FOVZoomMode ZoomMode = FOVZoomMode::LinearZoom;

    static void Describe(Engine::Scene::TypeDesc<FOVZoomConfig>& d) {
        d.Field("DefaultFOV", &FOVZoomConfig::DefaultFOV)
            .Field("TargetFOV", &FOVZoomConfig::TargetFOV)
            .Field("ChangeSpeed", &FOVZoomConfig::ChangeSpeed)
            .Field("NormalizeSpeed", &FOVZoomConfig::NormalizeSpeed)
            .Field("ZoomMode", &FOVZoomConfig::ZoomMode);
    }
};

} // namespace Modules::CameraUtils
