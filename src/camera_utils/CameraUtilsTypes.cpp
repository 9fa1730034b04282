/*
 * Registers the camera module's scene types and its configuration asset under fixed names.
 */
#include "src/camera_utils/CameraUtilsTypes.h"

#include "src/camera_utils/CameraBindings.h"
#include "src/camera_utils/CameraUtilsProvider.h"
#include "src/camera_utils/FOVZoomConfig.h"

namespace Modules::CameraUtils {

void RegisterCameraUtilsTypes(Engine::Scene::TypeRegistry& types, Engine::Scene::ConfigAssetTypes& configs) {
    types.Register<CameraBindings>("CameraBindings");
    types.Register<CameraUtilsProvider>("CameraUtilsProvider");
    // FOVZoomConfig derives from ConfigAsset, so it goes to the configuration registry.
    configs.Register<FOVZoomConfig>("FOVZoomConfig");
}

} // namespace Modules::CameraUtils
