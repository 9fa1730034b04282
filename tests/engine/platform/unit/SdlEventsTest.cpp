// The SDL translation rules, fed with hand-made SDL events (no window needed).

#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/platform/SdlEvents.h"

namespace Engine::Platform {
namespace {

// A high-DPI window: 640 × 360 points, 1280 × 720 pixels.
const SdlCoordinates hiDpi{{640, 360}, {1280, 720}};

// Builds a mouse button event at x, y in window points, with y growing downwards as SDL reports
// it. The value-initialised event leaves the other fields zero, and `which` tells a real mouse (0
// here) from SDL_TOUCH_MOUSEID.
SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// Builds a finger event. SDL gives finger positions as fractions of the window from 0 to 1, not in
// points. The default device 1 only has to differ from SDL_MOUSE_TOUCHID, which marks touches made
// up from the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(SdlEventsTest, MouseIsScaledToPixelsWithTheOriginBottomLeft) {
    InputEvent out;
    ASSERT_TRUE(TranslateSdlEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 0), hiDpi, out));
    EXPECT_EQ(out.Kind, InputEventKind::MouseDown);
    // Points double to pixels (1280 / 640 = 2) and y is flipped: x = 10 * 2 = 20, y = 720 - 0 * 2
    // = 720, the top edge.
    EXPECT_EQ(out.Position, (Core::Vector2{20, 720}));
    EXPECT_FALSE(out.FromTouch);
    ASSERT_TRUE(TranslateSdlEvent(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 640, 360), hiDpi, out));
    EXPECT_EQ(out.Kind, InputEventKind::MouseUp);
    // The bottom right corner in points: x = 640 * 2 = 1280, y = 720 - 360 * 2 = 0.
    EXPECT_EQ(out.Position, (Core::Vector2{1280, 0}));
}

TEST(SdlEventsTest, TouchesAreNormalisedToPixels) {
    InputEvent out;
    ASSERT_TRUE(TranslateSdlEvent(Finger(SDL_FINGERDOWN, 9, 0.25f, 0.25f), hiDpi, out));
    EXPECT_EQ(out.Kind, InputEventKind::TouchDown);
    EXPECT_EQ(out.FingerId, 9);
    // Fractions multiply the pixel size directly: x = 0.25 * 1280 = 320, y = 720 - 0.25 * 720 =
    // 540.
    EXPECT_EQ(out.Position, (Core::Vector2{320, 540}));
    ASSERT_TRUE(TranslateSdlEvent(Finger(SDL_FINGERMOTION, 9, 1.0f, 1.0f), hiDpi, out));
    EXPECT_EQ(out.Kind, InputEventKind::TouchMove);
    EXPECT_EQ(out.Position, (Core::Vector2{1280, 0}));
    ASSERT_TRUE(TranslateSdlEvent(Finger(SDL_FINGERUP, 9, 0, 0), hiDpi, out));
    EXPECT_EQ(out.Kind, InputEventKind::TouchUp);
}

TEST(SdlEventsTest, EventsMadeUpFromTheOtherDeviceAreMarkedOrDropped) {
    InputEvent out;
    // Mouse events SDL synthesises from a touch carry the touch mouse id: marked, the mapper drops them.
    ASSERT_TRUE(
        TranslateSdlEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1, SDL_TOUCH_MOUSEID), hiDpi, out));
    EXPECT_TRUE(out.FromTouch);
    // Motion events keep their own `which` field, so the mark has to be checked for them
    // separately from buttons.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.which = SDL_TOUCH_MOUSEID;
    ASSERT_TRUE(TranslateSdlEvent(motion, hiDpi, out));
    EXPECT_TRUE(out.FromTouch);
    // Touches SDL synthesises from the mouse are dropped here.
    EXPECT_FALSE(TranslateSdlEvent(Finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID), hiDpi, out));
}

// A false return means the event gives no input: here a button other than the left, a key repeat
// and a window event outside the handled ones.
TEST(SdlEventsTest, WhatTheInputIgnores) {
    InputEvent out;
    EXPECT_FALSE(TranslateSdlEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1), hiDpi, out));
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    // SDL sets repeat when a held key fires again; the table in the next test leaves it 0, and
    // there the same S key is accepted.
    repeat.key.repeat = 1;
    repeat.key.keysym.sym = SDLK_s;
    EXPECT_FALSE(TranslateSdlEvent(repeat, hiDpi, out));
    SDL_Event moved{};
    moved.type = SDL_WINDOWEVENT;
    moved.window.event = SDL_WINDOWEVENT_MOVED;
    EXPECT_FALSE(TranslateSdlEvent(moved, hiDpi, out));
}

// Window and application events share kinds: minimising a window is reported like an app entering
// the background, restoring it like a return to the foreground, and closing it like SDL_QUIT. Rows
// that are not keys expect an empty Key.
TEST(SdlEventsTest, KeysWindowAndAppEvents) {
    struct Row {
        SDL_Event Event;
        InputEventKind Kind;
        const char* Key;
    };
    auto key = [](SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        return e;
    };
    auto window = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    };
    auto plain = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    };
    const Row rows[] = {
        {key(SDLK_s), InputEventKind::Key, "S"},
        {key(SDLK_ESCAPE), InputEventKind::Key, "Escape"},
        {key(SDLK_AC_BACK), InputEventKind::Key, "AC Back"},
        {window(SDL_WINDOWEVENT_FOCUS_LOST), InputEventKind::FocusLost, ""},
        {window(SDL_WINDOWEVENT_FOCUS_GAINED), InputEventKind::FocusGained, ""},
        {window(SDL_WINDOWEVENT_MINIMIZED), InputEventKind::EnterBackground, ""},
        {window(SDL_WINDOWEVENT_RESTORED), InputEventKind::EnterForeground, ""},
        {window(SDL_WINDOWEVENT_CLOSE), InputEventKind::Quit, ""},
        {plain(SDL_QUIT), InputEventKind::Quit, ""},
        {plain(SDL_APP_DIDENTERBACKGROUND), InputEventKind::EnterBackground, ""},
        {plain(SDL_APP_DIDENTERFOREGROUND), InputEventKind::EnterForeground, ""},
    };
    for (const Row& row : rows) {
        // A fresh event for each row, so a Key left by an earlier row cannot reach the comparison
        // with "".
        InputEvent out;
        ASSERT_TRUE(TranslateSdlEvent(row.Event, hiDpi, out)) << row.Event.type;
        EXPECT_EQ(out.Kind, row.Kind);
        EXPECT_EQ(out.Key, row.Key);
    }
}

} // namespace
} // namespace Engine::Platform
