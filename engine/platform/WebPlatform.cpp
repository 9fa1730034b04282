/*
 * Runs the engine's platform interface on a browser page. Create opens a WebGL 2 context on the
 * canvas and registers the page's callbacks with the platform object as their user data. Touch,
 * mouse and key callbacks only queue events and a resize only sets a flag; PumpEvents later
 * refreshes the sizes and applies the queue in order. Visibility changes and unloading bypass the
 * queue and are applied at once.
 */
#include "engine/platform/WebPlatform.h"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/WebInput.h"

namespace Engine::Platform {

namespace {

constexpr const char* canvasSelector = "#canvas";
// Set at the start of Open and cleared by the destructor; Create refuses a second platform while
// it is set.
bool webPlatformAlive = false;

WebPlatform& Of(void* user) {
    return *static_cast<WebPlatform*>(user);
}

// The canvas fills its box: every touch and click on it belongs to the game, so the page neither
// scrolls nor zooms nor makes mouse events of it (the callbacks return true: default prevented).
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    WebPlatform& platform = Of(user);
    InputEventKind kind = InputEventKind::TouchMove;
    switch (type) {
    case EMSCRIPTEN_EVENT_TOUCHSTART:
        kind = InputEventKind::TouchDown;
        break;
    case EMSCRIPTEN_EVENT_TOUCHEND:
        kind = InputEventKind::TouchUp;
        break;
    case EMSCRIPTEN_EVENT_TOUCHCANCEL:
        kind = InputEventKind::TouchCancel;
        break;
    default:
        break;
    }
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = e->touches[i];
        // The list can also hold fingers that did not change. Without this test, lifting one
        // finger would queue a TouchUp for another that is still down.
        if (!touch.isChanged) continue;
        InputEvent event;
        event.Kind = kind;
        event.FingerId = touch.identifier;
        event.Position =
            WebPointerPixels(static_cast<double>(touch.targetX), static_cast<double>(touch.targetY),
                             platform.CssSize(), platform.DrawableSize());
        platform.Queue(event);
    }
    return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    WebPlatform& platform = Of(user);
    InputEvent event;
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        event.Kind = InputEventKind::MouseMove;
    } else {
        // Button 0 is the main button. Presses and releases of the others queue nothing and keep
        // the browser's default action.
        if (e->button != 0) return EM_FALSE;
        event.Kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? InputEventKind::MouseDown : InputEventKind::MouseUp;
    }
    event.Position = WebPointerPixels(static_cast<double>(e->targetX), static_cast<double>(e->targetY),
                                      platform.CssSize(), platform.DrawableSize());
    platform.Queue(event);
    return EM_TRUE;
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* user) {
    // A held key repeats its keydown; only the first one becomes a Key event.
    if (e->repeat) return EM_FALSE;
    std::string name = WebKeyName(e->key);
    if (name.empty()) return EM_FALSE; // the browser keeps its own keys
    InputEvent event;
    event.Kind = InputEventKind::Key;
    event.Key = std::move(name);
    Of(user).Queue(event);
    return EM_TRUE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* user) {
    // Several resizes between two pumps collapse into one RefreshSizes.
    Of(user).NoteResize();
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    InputEvent event;
    event.Kind = e->hidden ? InputEventKind::EnterBackground : InputEventKind::EnterForeground;
    // Hidden: pauses and flushes now; the page may be frozen or discarded before another frame.
    Of(user).ApplyNow(event);
    return EM_FALSE;
}

const char* OnBeforeUnload(int, const void*, void* user) {
    InputEvent event;
    event.Kind = InputEventKind::EnterBackground;
    Of(user).ApplyNow(event); // the flush hook runs while the page still can
    return nullptr;           // no "leave this page?" prompt
}

} // namespace

// The pacer's clock runs in seconds while emscripten_get_now counts milliseconds. Its wait does
// nothing, since the page's main thread has to return to the browser.
WebPlatform::WebPlatform(const PlatformDesc& desc)
    : PlatformBase(desc, FramePacer([] { return emscripten_get_now() / 1000.0; }, [](double) {})) {}

PlatformResult WebPlatform::Create(const PlatformDesc& desc) {
    PlatformResult result;
    if (desc.Backend != PlatformBackend::Windowed) {
        result.Error = std::string("web platform: the browser has no ") + BackendName(desc.Backend) +
                       " backend of its own (headless is HeadlessPlatform)";
        return result;
    }
    if (webPlatformAlive) {
        result.Error = "web platform: one exists already (the page has one canvas)";
        return result;
    }
    // Plain new, because std::make_unique cannot reach the private constructor. If Open fails, the
    // platform is destroyed on return, which clears webPlatformAlive, so Create can be tried
    // again.
    std::unique_ptr<WebPlatform> platform(new WebPlatform(desc));
    result.Error = platform->Open();
    if (result.Error.empty()) result.Platform = std::move(platform);
    return result;
}

std::string WebPlatform::Open() {
    webPlatformAlive = true;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // Major version 2 means WebGL 2, which Emscripten presents as OpenGL ES 3; the version check
    // below expects that.
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // The renderer draws into its own multisampled target and copies the result here: the canvas
    // needs no depth, stencil, samples or alpha (an opaque canvas also composites faster).
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.enableExtensionsByDefault = EM_TRUE;
    _context = emscripten_webgl_create_context(canvasSelector, &attributes);
    if (_context <= 0)
        return "web platform: cannot create a WebGL 2 context on " + std::string(canvasSelector);
    if (emscripten_webgl_make_context_current(_context) != EMSCRIPTEN_RESULT_SUCCESS)
        return "web platform: cannot make the WebGL 2 context current";
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Compares just the 11 characters of "OpenGL ES 3", so any 3.x passes whatever text follows,
    // and "OpenGL ES 2.0" fails.
    if (version == nullptr || std::strncmp(version, "OpenGL ES 3", 11) != 0)
        return std::string("web platform: the context is not OpenGL ES 3 (") + (version ? version : "?") +
               ")";

    // Callbacks are registered only once the context has passed its checks, so an Open that fails
    // leaves none pointing at the object Create is about to destroy.
    emscripten_set_touchstart_callback(canvasSelector, this, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(canvasSelector, this, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(canvasSelector, this, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(canvasSelector, this, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(canvasSelector, this, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(canvasSelector, this, EM_TRUE, OnMouse);
    // A button let go outside the canvas still ends the drag.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnResize);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
    emscripten_set_beforeunload_callback(this, OnBeforeUnload);
    // Replaces the initial 1x1 sizes before the first frame, provided the canvas is already laid
    // out.
    RefreshSizes();
    return {};
}

WebPlatform::~WebPlatform() {
    // The callbacks hold a raw pointer to this object, so they go first; an event arriving later
    // would reach a destroyed platform. The call removes all listeners registered through
    // Emscripten's HTML5 API, not just the ones from Open.
    emscripten_html5_remove_all_event_listeners();
    if (_context > 0) emscripten_webgl_destroy_context(_context);
    webPlatformAlive = false;
}

void WebPlatform::RefreshSizes() {
    double w = 0.0;
    double h = 0.0;
    emscripten_get_element_css_size(canvasSelector, &w, &h);
    // Written as a negated >= so that NaN returns here too.
    if (!(w >= 1.0) || !(h >= 1.0)) return; // hidden or not laid out yet: keep the last size
    _css = {std::max(1, static_cast<int>(std::lround(w))), std::max(1, static_cast<int>(std::lround(h)))};
    const ScreenSize drawable = WebDrawableSize(w, h, emscripten_get_device_pixel_ratio());
    // Setting a canvas' size clears its content even when the size is the same, so it is set only
    // on a real change.
    if (drawable != _drawable) {
        emscripten_set_canvas_element_size(canvasSelector, drawable.Width, drawable.Height);
        _drawable = drawable;
    }
}

void WebPlatform::PumpEvents(double) {
    // Sizes first: the events' positions were converted with the sizes they arrived under.
    if (_resized) {
        _resized = false;
        RefreshSizes();
    }
    // The queue is swapped out before the loop: an event queued while Apply runs waits for the
    // next pump and cannot invalidate the iteration.
    std::vector<InputEvent> events;
    events.swap(_queued);
    for (const InputEvent& event : events)
        Apply(event);
}

void WebPlatform::WaitWhilePaused() {
    // A loop here would never return to the browser, and the event that ends the pause could not
    // arrive.
    if (Paused() && !QuitRequested()) PauseStep(0.0);
}

double WebPlatform::NextFrame() {
    // Recorded with vsync on as well, so FrameDue has a recent time to measure from when vsync is
    // switched off.
    _lastFrameMs = emscripten_get_now();
    return PlatformBase::NextFrame();
}

bool WebPlatform::SetVsync(bool enabled) {
    // Nothing is asked of the browser: the choice takes effect at the next FrameDue.
    _vsync = enabled;
    return true;
}

// At a rate of 30 the period is 33.3 ms, so a frame is due from 31.3 ms on: a 60 Hz display's
// first frame at 16.7 ms is skipped and the second at 33.3 ms runs. A _lastFrameMs of 0 means no
// frame has run yet, which makes the first one due at once.
bool WebPlatform::FrameDue() const {
    const int rate = TargetFrameRate();
    if (_vsync || rate <= 0 || _lastFrameMs == 0.0) return true;
    // Display frames come at most a few ms early: 2 ms of slack keeps 30 on a 60 Hz display.
    return emscripten_get_now() - _lastFrameMs >= 1000.0 / rate - 2.0;
}

PlatformResult CreatePlatform(PlatformDesc desc) {
    // The description is checked before any backend is built. Headless is handled ahead of
    // WebPlatform::Create, which accepts Windowed alone and answers other backends with an error.
    if (auto problem = Detail::DescProblem(desc); !problem.empty()) return {nullptr, problem};
    if (desc.Backend == PlatformBackend::Headless) return {std::make_unique<HeadlessPlatform>(desc), {}};
    return WebPlatform::Create(desc);
}

} // namespace Engine::Platform
