/*
 * Ties a platform to a runtime for the lifetime of one object: the constructor registers, each
 * poll lets the platform take its events and then matches the camera screen to the drawable, and
 * the destructor undoes the registration.
 */
#include "engine/platform/PlatformService.h"

#include "engine/camera/Screen.h"
#include "engine/scene/Runtime.h"

namespace Engine::Platform {

PlatformService::PlatformService(IPlatform& platform, Scene::Runtime& runtime)
    : _platform(platform), _runtime(runtime) {
    _runtime.AddFrameService(*this);
    _runtime.Services().Set<IPlatform>(&_platform);
    // A screen that already exists keeps its size until the first PollInput.
    if (Camera::Screen::Find(_runtime) == nullptr) {
        const ScreenSize size = _platform.DrawableSize();
        _screen = std::make_unique<Camera::Screen>(_runtime, size.Width, size.Height);
    }
}

void PlatformService::PollInput() {
    _platform.PollInput();
    // A resized window changes the drawable during the poll; cameras read it in the same frame.
    if (Camera::Screen* screen = Camera::Screen::Find(_runtime)) {
        const ScreenSize size = _platform.DrawableSize();
        if (screen->Width() != size.Width || screen->Height() != size.Height) screen->SetSize(size.Width, size.Height);
    }
}

PlatformService::~PlatformService() {
    _screen.reset();
    _runtime.RemoveFrameService(*this);
    // Another platform may have been registered since; its entry must stay.
    if (_runtime.Services().Get<IPlatform>() == &_platform) _runtime.Services().Set<IPlatform>(nullptr);
}

} // namespace Engine::Platform
