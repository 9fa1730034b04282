#pragma once
// Connects a platform to a Runtime: polls its input at frame step 2 and registers the platform as
// the runtime's IPlatform service, so components read the pointer with
//   runtime.Services().Get<Engine::Platform::IPlatform>()->Input().Pointer
// It also keeps the runtime's camera Screen at the drawable size (making one when the runtime has
// none), so cameras, rays and UI layout use the real pixel size, headless included.
// Register it before the UI and renderer services (frame services run in registration order).
// Neither is owned; the service unregisters itself when destroyed.

#include <memory>

#include "engine/platform/IPlatform.h"
#include "engine/scene/FrameService.h"

namespace Engine::Scene {
class Runtime;
}
namespace Engine::Camera {
class Screen;
}

namespace Engine::Platform {

class PlatformService final : public Scene::IFrameService {
public:
    PlatformService(IPlatform& platform, Scene::Runtime& runtime);
    ~PlatformService() override;
    PlatformService(const PlatformService&) = delete;
    PlatformService& operator=(const PlatformService&) = delete;

    void PollInput() override;

    IPlatform& Platform() { return _platform; }

private:
    IPlatform& _platform;
    Scene::Runtime& _runtime;
    std::unique_ptr<Camera::Screen> _screen; // when the runtime had none
};

} // namespace Engine::Platform
