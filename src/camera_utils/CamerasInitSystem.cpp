/*
 * Turns the camera list of the bindings into ECS entities when the systems initialise.
 */
#include "src/camera_utils/CamerasInitSystem.h"

#include "src/camera_utils/CameraUtilsComponents.h"

namespace Modules::CameraUtils {

void CamerasInitSystem::Init() {
    const CameraBindings* bindings = _cameraBindings.Get();
    if (bindings == nullptr) return;
    // Duplicates are kept: two entries with ID 3 give two entities with id 3.
    for (const CameraIDEntry& entry : bindings->Cameras) {
        auto& camera = _world->NewEntity().Get<VirtualCamera>();
        camera.Camera = entry.Camera;
        camera.id = entry.ID;
    }
}

} // namespace Modules::CameraUtils
