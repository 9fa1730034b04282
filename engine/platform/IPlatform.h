#pragma once
// The platform layer's interface: a window with a GLES 3 context (or none), the frame's input,
// pacing and the app lifecycle. Backends: SdlPlatform (a window, or SDL's offscreen driver for
// rendering with no display) and HeadlessPlatform (no GL at all). Create one with CreatePlatform.
//
// The game loop that drives a Runtime:
//   auto created = CreatePlatform({.Backend = PlatformBackend::Windowed});
//   IPlatform& platform = *created.Platform;
//   PlatformService service(platform, runtime);      // polls input at frame step 2
//   while (!platform.QuitRequested()) {
//       if (platform.Paused()) { platform.WaitWhilePaused(); continue; }
//       runtime.Tick(platform.NextFrame());
//       platform.Present();
//   }
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/InputRecorder.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/InputSource.h"
#include "engine/platform/InputState.h"
#include "engine/platform/ScreenSize.h"

namespace Engine::Platform {

enum class PlatformBackend {
    Windowed,  // SDL window, GLES 3.0 context
    Offscreen, // SDL's offscreen video driver: a GLES 3.0 context with no display
    Headless   // no window and no GL
};

const char* BackendName(PlatformBackend backend);

struct PlatformDesc {
    PlatformBackend Backend = PlatformBackend::Windowed;
    // Window size in points (windowed; the drawable may be larger on high-DPI displays), or the
    // drawable size in pixels (offscreen and headless).
    ScreenSize Size{1280, 720};
    std::string Title = "Quorvel";
    bool Resizable = true;
    bool HighDpi = true;
    bool Vsync = true;
    // Frames per second the pacer holds NextFrame to; 0: no waiting.
    int TargetFrameRate = 60;
    // Played into the input every poll, on any backend, after the backend's own events.
    std::optional<InputScript> Script{};
};

class IPlatform {
public:
    virtual ~IPlatform() = default;

    virtual PlatformBackend Backend() const = 0;
    // A GLES 3.0 context is current on this thread.
    virtual bool HasGraphics() const = 0;
    // Presents to a visible window (false offscreen and headless).
    virtual bool HasWindow() const = 0;
    // Pixels to render at: the drawable size (high-DPI aware), or the configured size.
    virtual ScreenSize DrawableSize() const = 0;
    // Window size in points; the drawable size where there is no window.
    virtual ScreenSize WindowSize() const = 0;

    // Frame step 2: takes the events that arrived since the last poll (and the script's events of
    // this poll) into Input(). Counts polls: the script's frame numbers are poll numbers.
    virtual void PollInput() = 0;
    virtual const InputState& Input() const = 0;
    virtual std::int64_t PollCount() const = 0;
    // A live source asked every poll after the script (null: none). Not owned.
    virtual void SetInputSource(InputSource* source) = 0;
    // Told every event as it is applied, whatever its origin, with the poll count (null: none).
    // Not owned.
    virtual void SetInputObserver(InputObserver* observer) = 0;

    // Window closed, Escape or the back key (sticky), or RequestQuit.
    virtual bool QuitRequested() const = 0;
    virtual void RequestQuit() = 0;

    // Focus lost or the app in the background: the loop should stop ticking. Entering this state
    // calls the flush hook once.
    virtual bool Paused() const = 0;
    // Blocks (polling events; script frames count on) until resumed or a quit is requested; the
    // next NextFrame then returns 0, so game time does not jump over the pause.
    virtual void WaitWhilePaused() = 0;
    // Called when the app pauses and when a quit is first requested: save what must survive.
    virtual void SetFlushHook(std::function<void()> hook) = 0;

    // Waits for the frame pacer and returns the real seconds since the previous frame.
    virtual double NextFrame() = 0;
    virtual void SetTargetFrameRate(int framesPerSecond) = 0;
    virtual int TargetFrameRate() const = 0;
    // Swap interval 1 or 0; false when the context refused (the pacer still holds the rate).
    virtual bool SetVsync(bool enabled) = 0;
    virtual bool Vsync() const = 0;

    // Shows the rendered frame (swaps buffers); nothing without a window.
    virtual void Present() = 0;
};

struct [[nodiscard]] PlatformResult {
    std::unique_ptr<IPlatform> Platform; // null on error
    std::string Error;
};

// The backend the description names. A failure (no display, no GLES 3 context) is an error naming
// what failed; nothing falls back silently.
PlatformResult CreatePlatform(PlatformDesc desc);

} // namespace Engine::Platform
