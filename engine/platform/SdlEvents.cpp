/*
 * Maps one SDL event to at most one InputEvent, without state of its own. The caller passes the
 * current window and drawable sizes, which turn SDL's top-left positions into bottom-left drawable
 * pixels. A true result means the output is filled and ready to apply; a false one means the event
 * is to be dropped.
 */
#include "engine/platform/SdlEvents.h"

#include <SDL.h>

namespace Engine::Platform {

namespace {

// Scales points to pixels, then flips y. With a 1280x720 window and a 2560x1440 drawable, the
// mouse at (100, 50) becomes (200, 1340). A window side of zero uses a scale of 1 to avoid
// dividing by zero.
Core::Vector2 MousePixels(int x, int y, const SdlCoordinates& c) {
    const float sx =
        c.Window.Width > 0 ? static_cast<float>(c.Drawable.Width) / static_cast<float>(c.Window.Width) : 1.0f;
    const float sy = c.Window.Height > 0
                         ? static_cast<float>(c.Drawable.Height) / static_cast<float>(c.Window.Height)
                         : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(c.Drawable.Height) - static_cast<float>(y) * sy};
}

// Touch coordinates are normalised to the window, origin top-left.
Core::Vector2 TouchPixels(float x, float y, const SdlCoordinates& c) {
    // On a 2560x1440 drawable, a touch at (0.25, 0.25) becomes (640, 1080).
    return {x * static_cast<float>(c.Drawable.Width), (1.0f - y) * static_cast<float>(c.Drawable.Height)};
}

bool Touch(const SDL_TouchFingerEvent& finger, InputEventKind kind, const SdlCoordinates& c,
           InputEvent& out) {
    if (finger.touchId == SDL_MOUSE_TOUCHID) return false; // the mouse, reported again as a touch
    out.Kind = kind;
    out.FingerId = static_cast<std::int64_t>(finger.fingerId);
    out.Position = TouchPixels(finger.x, finger.y, c);
    return true;
}

} // namespace

bool TranslateSdlEvent(const SDL_Event& event, const SdlCoordinates& c, InputEvent& out) {
    // Clears what a reused output held, such as FromTouch from an earlier event; it stays in this
    // default state when the result is false.
    out = InputEvent{};
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT) return false;
        out.Kind = event.type == SDL_MOUSEBUTTONDOWN ? InputEventKind::MouseDown : InputEventKind::MouseUp;
        out.Position = MousePixels(event.button.x, event.button.y, c);
        out.FromTouch = event.button.which == SDL_TOUCH_MOUSEID;
        return true;
    // Motion is passed on whether or not a button is down.
    case SDL_MOUSEMOTION:
        out.Kind = InputEventKind::MouseMove;
        out.Position = MousePixels(event.motion.x, event.motion.y, c);
        out.FromTouch = event.motion.which == SDL_TOUCH_MOUSEID;
        return true;
    case SDL_FINGERDOWN:
        return Touch(event.tfinger, InputEventKind::TouchDown, c, out);
    case SDL_FINGERMOTION:
        return Touch(event.tfinger, InputEventKind::TouchMove, c, out);
    case SDL_FINGERUP:
        return Touch(event.tfinger, InputEventKind::TouchUp, c, out);
    case SDL_KEYDOWN: {
        if (event.key.repeat != 0) return false;
        // The name comes from the key symbol, so it follows the keyboard layout rather than the
        // key's physical place. SDL gives an empty name for a key it cannot name.
        const char* name = SDL_GetKeyName(event.key.keysym.sym);
        if (name == nullptr || name[0] == '\0') return false;
        out.Kind = InputEventKind::Key;
        out.Key = name;
        return true;
    }
    case SDL_QUIT:
        out.Kind = InputEventKind::Quit;
        return true;
    // SDL sends both in turn on the way out. Mapping the first one too lets the pause, and its
    // flush, begin before the application is in the background; the second finds the flag already
    // set.
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        out.Kind = InputEventKind::EnterBackground;
        return true;
    case SDL_APP_DIDENTERFOREGROUND:
        out.Kind = InputEventKind::EnterForeground;
        return true;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out.Kind = InputEventKind::FocusLost;
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.Kind = InputEventKind::FocusGained;
            return true;
        // Minimising counts as going to the background. SDL can also send the restore event when a
        // maximised window returns to normal size; the background flag is then already clear, so
        // nothing changes.
        case SDL_WINDOWEVENT_MINIMIZED:
            out.Kind = InputEventKind::EnterBackground;
            return true;
        case SDL_WINDOWEVENT_RESTORED:
            out.Kind = InputEventKind::EnterForeground;
            return true;
        // SDL may follow this with SDL_QUIT when the last window closes; both translate to the
        // same kind.
        case SDL_WINDOWEVENT_CLOSE:
            out.Kind = InputEventKind::Quit;
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

} // namespace Engine::Platform
