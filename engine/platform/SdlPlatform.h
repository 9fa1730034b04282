#pragma once
// The SDL2 backend: a resizable, high-DPI aware window with an OpenGL ES 3.0 context (Windowed),
// or SDL's offscreen video driver, which gives the same context with no display at all
// (Offscreen: CI screenshots, render tests). One SDL platform may exist at a time.

#include "engine/platform/PlatformBase.h"

struct SDL_Window;

namespace Engine::Platform {

class SdlPlatform final : public Detail::PlatformBase {
public:
    // desc.Backend must be Windowed or Offscreen.
    static PlatformResult Create(const PlatformDesc& desc);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    PlatformBackend Backend() const override { return _backend; }
    bool HasGraphics() const override { return _context != nullptr; }
    bool HasWindow() const override { return _backend == PlatformBackend::Windowed; }
    ScreenSize DrawableSize() const override { return _drawable; }
    ScreenSize WindowSize() const override { return _window; }
    bool SetVsync(bool enabled) override;
    bool Vsync() const override { return _vsync; }
    void Present() override;

    // "OpenGL ES 3.2 Mesa 22.3.6 | llvmpipe" for logs and reports.
    const std::string& GraphicsDescription() const { return _glDescription; }

protected:
    void PumpEvents(double waitSeconds) override;
    bool CanDeliverEvents() const override { return _backend == PlatformBackend::Windowed; }

private:
    explicit SdlPlatform(const PlatformDesc& desc);
    std::string Open(const PlatformDesc& desc); // empty on success, else the error
    void RefreshSizes();

    PlatformBackend _backend;
    SDL_Window* _sdlWindow = nullptr;
    void* _context = nullptr; // SDL_GLContext
    ScreenSize _window;
    ScreenSize _drawable;
    bool _vsync = false;
    bool _videoInitialised = false;
    std::string _glDescription;
};

} // namespace Engine::Platform
