#pragma once
// The browser backend: a WebGL 2 context on the page's <canvas id="canvas"> (reported as the
// Windowed backend: it is what the player sees), its touch and mouse events, the window's keys
// and resizes, and the page's visibility (hidden: the background, which flushes). The browser
// owns the frame loop: the app hands it a per-frame step (emscripten_set_main_loop), so nothing
// here blocks; NextFrame never sleeps and WaitWhilePaused makes one pass. One may exist at a time.

#include <vector>

#include "engine/platform/PlatformBase.h"

namespace Engine::Platform {

class WebPlatform final : public Detail::PlatformBase {
public:
    // desc.Backend must be Windowed; desc.Size is ignored (the canvas' size on the page counts).
    static PlatformResult Create(const PlatformDesc& desc);
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    PlatformBackend Backend() const override { return PlatformBackend::Windowed; }
    bool HasGraphics() const override { return _context != 0; }
    bool HasWindow() const override { return true; }
    ScreenSize DrawableSize() const override { return _drawable; }
    ScreenSize WindowSize() const override { return _css; }
    // The browser syncs to the display; without vsync FrameDue holds the target rate.
    bool SetVsync(bool enabled) override;
    bool Vsync() const override { return _vsync; }
    void WaitWhilePaused() override;
    double NextFrame() override;
    // The browser presents the canvas when the frame's step returns.
    void Present() override {}

    // Whether the display frame now starting should run a game frame: always with vsync or at a
    // rate of 0, else once the target rate's period (less a little slack) has passed.
    bool FrameDue() const;

    // For the page's callbacks (internal).
    void Queue(const InputEvent& event) { _queued.push_back(event); }
    // Applied at once, not at the next poll: a hidden page may be frozen before another frame.
    void ApplyNow(const InputEvent& event) { Apply(event); }
    void NoteResize() { _resized = true; }
    ScreenSize CssSize() const { return _css; }

protected:
    void PumpEvents(double waitSeconds) override;
    bool CanDeliverEvents() const override { return true; }

private:
    explicit WebPlatform(const PlatformDesc& desc);
    std::string Open();
    void RefreshSizes();

    int _context = 0; // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    ScreenSize _css{1, 1};
    ScreenSize _drawable{1, 1};
    std::vector<InputEvent> _queued;
    bool _resized = false;
    bool _vsync = true;
    double _lastFrameMs = 0.0;
};

} // namespace Engine::Platform
