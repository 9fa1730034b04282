#pragma once
// No window and no GL: the same frame loop for tests, CI and --headless runs. The input comes from
// the description's script only; the drawable size is the configured size, so UI layout works.

#include "engine/platform/PlatformBase.h"

namespace Engine::Platform {

class HeadlessPlatform final : public Detail::PlatformBase {
public:
    explicit HeadlessPlatform(const PlatformDesc& desc = {});

    PlatformBackend Backend() const override { return PlatformBackend::Headless; }
    bool HasGraphics() const override { return false; }
    bool HasWindow() const override { return false; }
    ScreenSize DrawableSize() const override { return _size; }
    ScreenSize WindowSize() const override { return _size; }
    bool SetVsync(bool) override { return false; }
    bool Vsync() const override { return false; }
    void Present() override {}

protected:
    void PumpEvents(double) override {}
    bool CanDeliverEvents() const override { return false; }

private:
    ScreenSize _size;
};

} // namespace Engine::Platform
