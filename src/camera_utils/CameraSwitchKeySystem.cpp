/*
 * Turns a key press into a camera switch request, doing nothing without ids, a key name or a
 * platform.
 */
#include "src/camera_utils/CameraSwitchKeySystem.h"

#include "engine/platform/IPlatform.h"
#include "engine/scene/Runtime.h"
#include "src/camera_utils/CameraUtilsComponents.h"

namespace Modules::CameraUtils {

void CameraSwitchKeySystem::Run() {
    if (_settings.CameraIds.empty() || _settings.Key.empty()) return;
    const auto* platform = _runtime->Services().Get<Engine::Platform::IPlatform>();
    if (platform == nullptr || !platform->Input().KeyPressed(_settings.Key)) return;
    // With three ids, index 2 gives (2 + 1) % 3 = 0; a single id is requested again at each press.
    _current = (_current + 1) % static_cast<int>(_settings.CameraIds.size());
    auto& request = _world->NewEntity().Get<SwitchCameraSignal>();
    request.CameraId = _settings.CameraIds[static_cast<std::size_t>(_current)];
    request.LookAt = _settings.LookAt;
    request.Follow = _settings.Follow;
}

} // namespace Modules::CameraUtils
