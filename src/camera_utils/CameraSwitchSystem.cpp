/*
 * Applies each pending request to the registered cameras in one pass per request.
 */
#include "src/camera_utils/CameraSwitchSystem.h"

namespace Modules::CameraUtils {

void CameraSwitchSystem::Run() {
    for (int r : *_filter) {
        const SwitchCameraSignal request = _filter->Get<SwitchCameraSignal>(r);
        for (int c : *_cameras) {
            const VirtualCamera& entry = _cameras->Get<VirtualCamera>(c);
            Engine::Camera::VirtualCamera* camera = entry.Camera.Get();
            // An empty reference is skipped, so its entry is neither enabled nor disabled.
            if (camera == nullptr) continue;
            if (entry.id == request.CameraId) {
                camera->SetEnabled(true);
                camera->LookAt = request.LookAt;
                camera->Follow = request.Follow;
            } else {
                camera->SetEnabled(false);
            }
        }
        // Without this the next Run would apply the request again.
        _filter->GetEntity(r).Del<SwitchCameraSignal>();
    }
}

} // namespace Modules::CameraUtils
