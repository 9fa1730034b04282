#pragma once
// Connects a platform to a Runtime: polls its input at frame step 2 and registers the platform as
// the runtime's IPlatform service, so components read the pointer with
//   runtime.Services().Get<Engine::Platform::IPlatform>()->Input().Pointer
// Register it before the UI and renderer services (frame services run in registration order).
// Neither is owned; the service unregisters itself when destroyed.

#include "engine/platform/IPlatform.h"
#include "engine/scene/FrameService.h"

namespace Engine::Scene {
class Runtime;
}

namespace Engine::Platform {

class PlatformService final : public Scene::IFrameService {
public:
    PlatformService(IPlatform& platform, Scene::Runtime& runtime);
    ~PlatformService() override;
    PlatformService(const PlatformService&) = delete;
    PlatformService& operator=(const PlatformService&) = delete;

    void PollInput() override { _platform.PollInput(); }

    IPlatform& Platform() { return _platform; }

private:
    IPlatform& _platform;
    Scene::Runtime& _runtime;
};

} // namespace Engine::Platform
