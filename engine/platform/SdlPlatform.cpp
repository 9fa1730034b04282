/*
 * Runs the windowed and offscreen backends on SDL with an OpenGL ES 3 context. CreatePlatform
 * checks the description and picks the backend; Create builds the object and lets Open start
 * video, the window and the context in that order. The destructor releases whatever Open reached,
 * so a failure needs no separate clean-up path. While running, PumpEvents feeds SDL's queue to the
 * shared Apply, using the window and drawable sizes kept by RefreshSizes.
 */
#include "engine/platform/SdlPlatform.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/SdlEvents.h"

namespace Engine::Platform {

namespace {
bool sdlPlatformAlive = false;

// Call it straight after the failing SDL call, since a later one may replace the message.
std::string SdlError(const char* what) {
    return std::string("SDL platform: ") + what + ": " + SDL_GetError();
}
} // namespace

SdlPlatform::SdlPlatform(const PlatformDesc& desc)
    : PlatformBase(desc), _backend(desc.Backend), _window(desc.Size), _drawable(desc.Size) {}

PlatformResult SdlPlatform::Create(const PlatformDesc& desc) {
    PlatformResult result;
    if (desc.Backend == PlatformBackend::Headless) {
        result.Error = "SDL platform: the headless backend is HeadlessPlatform";
        return result;
    }
    if (sdlPlatformAlive) {
        result.Error = "SDL platform: one exists already (SDL has one video subsystem per process)";
        return result;
    }
    std::unique_ptr<SdlPlatform> platform(new SdlPlatform(desc));
    // On an error the platform is not moved into the result, so it is destroyed on return and its
    // destructor undoes the partial start.
    result.Error = platform->Open(desc);
    if (result.Error.empty()) result.Platform = std::move(platform);
    return result;
}

std::string SdlPlatform::Open(const PlatformDesc& desc) {
    // Set before any step that can fail, because the destructor clears it in every case.
    sdlPlatformAlive = true;
    if (desc.Backend == PlatformBackend::Offscreen) {
        // Overrides SDL_VIDEODRIVER from the environment: offscreen means no display, always.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    } else {
        // Undoes an earlier offscreen platform's override in this process.
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return SdlError("cannot start video");
    // SDL counts subsystem starts, so the destructor may quit only what was started here.
    _videoInitialised = true;
    if (desc.Backend == PlatformBackend::Windowed) {
        // With neither X11 nor Wayland there, SDL falls back by itself to a driver that shows
        // nothing; a window on it would run unseen for ever.
        const char* picked = SDL_GetCurrentVideoDriver();
        const std::string driver = picked ? picked : "";
        if (driver == "offscreen" || driver == "dummy")
            return "SDL platform: no display (SDL picked its \"" + driver + "\" video driver)";
    }

    // These must be set before the window is created, because SDL chooses the window's pixel
    // format from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The renderer draws into its own multisampled target and copies the result here, so the
    // window needs neither depth nor samples.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (desc.Backend == PlatformBackend::Windowed) {
        if (desc.Resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (desc.HighDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    } else {
        // An OpenGL context still needs a window, even when nothing is shown.
        flags |= SDL_WINDOW_HIDDEN;
    }
    _sdlWindow = SDL_CreateWindow(desc.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  desc.Size.Width, desc.Size.Height, flags);
    if (_sdlWindow == nullptr) return SdlError("cannot create the window");
    _context = SDL_GL_CreateContext(_sdlWindow);
    if (_context == nullptr) return SdlError("cannot create an OpenGL ES 3.0 context");
    if (SDL_GL_MakeCurrent(_sdlWindow, static_cast<SDL_GLContext>(_context)) != 0)
        return SdlError("cannot make the context current");

    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    _glDescription = std::string(version ? version : "?") + " | " + (renderer ? renderer : "?");
    // Compares the first 11 characters: "OpenGL ES 3.2" passes, "OpenGL ES 2.0" does not. The
    // driver may hand back another version than the one requested.
    if (version == nullptr || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
        // Keeps the destructor from deleting the context a second time.
        _context = nullptr;
        return "SDL platform: the context is not OpenGL ES 3 (" + _glDescription + ")";
    }
    // The swap interval applies to the current context, so this has to follow SDL_GL_MakeCurrent.
    SetVsync(desc.Backend == PlatformBackend::Windowed && desc.Vsync);
    // The window may differ from the request: 1280x720 points can have a 2560x1440 drawable on a
    // high-DPI display.
    RefreshSizes();
    return {};
}

SdlPlatform::~SdlPlatform() {
    // Released in reverse order of creation: context, window, then video.
    if (_context != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_sdlWindow != nullptr) SDL_DestroyWindow(_sdlWindow);
    if (_videoInitialised) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    sdlPlatformAlive = false;
}

void SdlPlatform::RefreshSizes() {
    // Offscreen, both sizes stay as described, so mouse positions are scaled by 1.
    if (_sdlWindow == nullptr || _backend != PlatformBackend::Windowed) return;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(_sdlWindow, &w, &h);
    // A size of zero is ignored and the last usable one kept, so the drawable size never drops to
    // zero.
    if (w > 0 && h > 0) _window = {w, h};
    SDL_GL_GetDrawableSize(_sdlWindow, &w, &h);
    if (w > 0 && h > 0) _drawable = {w, h};
}

bool SdlPlatform::SetVsync(bool enabled) {
    if (_context == nullptr) return false;
    // A refused interval is recorded as vsync off: the result is false when it was to be turned
    // on, true when it was to be turned off.
    if (SDL_GL_SetSwapInterval(enabled ? 1 : 0) != 0) {
        _vsync = false;
        return !enabled;
    }
    _vsync = enabled;
    return true;
}

void SdlPlatform::Present() {
    if (_backend == PlatformBackend::Windowed && _sdlWindow != nullptr) SDL_GL_SwapWindow(_sdlWindow);
}

void SdlPlatform::PumpEvents(double waitSeconds) {
    SDL_Event event;
    bool have = false;
    // Only the first event may be waited for, 0.1 seconds becoming 100 ms; the rest of the queue
    // is drained without blocking.
    if (waitSeconds > 0.0)
        have = SDL_WaitEventTimeout(&event, static_cast<int>(waitSeconds * 1000.0)) != 0;
    else
        have = SDL_PollEvent(&event) != 0;
    while (have) {
        if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                              event.window.event == SDL_WINDOWEVENT_RESIZED)) {
            // Done before translating, so that mouse events later in the same queue are scaled
            // with the new sizes.
            RefreshSizes();
        }
        InputEvent translated;
        if (TranslateSdlEvent(event, {_window, _drawable}, translated)) Apply(translated);
        have = SDL_PollEvent(&event) != 0;
    }
}

PlatformResult CreatePlatform(PlatformDesc desc) {
    // Checked ahead of the backend choice, so headless and SDL platforms refuse the same sizes
    // with the same message.
    if (auto problem = Detail::DescProblem(desc); !problem.empty()) return {nullptr, problem};
    if (desc.Backend == PlatformBackend::Headless) return {std::make_unique<HeadlessPlatform>(desc), {}};
    return SdlPlatform::Create(desc);
}

} // namespace Engine::Platform
