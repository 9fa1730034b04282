#include "engine/platform/PlatformService.h"

#include "engine/scene/Runtime.h"

namespace Engine::Platform {

PlatformService::PlatformService(IPlatform& platform, Scene::Runtime& runtime)
    : _platform(platform), _runtime(runtime) {
    _runtime.AddFrameService(*this);
    _runtime.Services().Set<IPlatform>(&_platform);
}

PlatformService::~PlatformService() {
    _runtime.RemoveFrameService(*this);
    if (_runtime.Services().Get<IPlatform>() == &_platform) _runtime.Services().Set<IPlatform>(nullptr);
}

} // namespace Engine::Platform
