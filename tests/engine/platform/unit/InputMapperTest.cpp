/*
 * Feeds hand-made input events to the mapper and checks the pointer, key and quit state it builds
 * from them. The caller marks a new frame with BeginFrame, applies that frame's events in order,
 * then reads State. One-frame flags such as Pressed and Released are cleared by BeginFrame, while
 * a hold, the position and a quit request carry over. The main table plays whole gestures frame by
 * frame; the tests after it cover the position, key names and quitting.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/InputMapper.h"

namespace Engine::Platform {
namespace {

InputEvent Touch(InputEventKind kind, std::int64_t finger, float x, float y) {
    InputEvent e;
    e.Kind = kind;
    e.FingerId = finger;
    e.Position = {x, y};
    return e;
}

// fromTouch marks a mouse event made up from a touch. Such events must not move or press the
// pointer, since the touch itself has already done so.
InputEvent Mouse(InputEventKind kind, float x, float y, bool fromTouch = false) {
    InputEvent e;
    e.Kind = kind;
    e.Position = {x, y};
    e.FromTouch = fromTouch;
    return e;
}

InputEvent Simple(InputEventKind kind, std::string key = {}) {
    InputEvent e;
    e.Kind = kind;
    e.Key = std::move(key);
    return e;
}

struct Frame {
    std::vector<InputEvent> Events;
    // The flags expected once all of the frame's events have been applied, not after each one.
    bool Pressed, Held, Released;
};

struct Case {
    const char* Name;
    std::vector<Frame> Frames;
};

using K = InputEventKind;

TEST(InputMapperTest, PrimaryPointerFollowsTheRulesFrameByFrame) {
    // The pointer has one owner at a time, the finger or mouse that pressed it, and input from
    // others is ignored until it lets go. With the mouse down, a whole tap by finger 1 changes
    // nothing. A down and up within one frame gives Pressed and Released together with Held false,
    // so a quick tap is not lost. After a forced release, the real "up" that arrives later must
    // not release a second time.
    const std::vector<Case> cases = {
        {"touch press, hold, release",
         {{{Touch(K::TouchDown, 1, 10, 20)}, true, true, false},
          {{}, false, true, false},
          {{Touch(K::TouchUp, 1, 10, 20)}, false, false, true},
          {{}, false, false, false}}},
        {"a touch with its synthetic mouse events presses once and releases once",
         {{{Touch(K::TouchDown, 1, 10, 20), Mouse(K::MouseDown, 10, 20, true)}, true, true, false},
          {{Mouse(K::MouseUp, 10, 20, true)}, false, true, false},
          {{Touch(K::TouchUp, 1, 10, 20)}, false, false, true},
          {{Mouse(K::MouseDown, 10, 20, true), Mouse(K::MouseUp, 10, 20, true)}, false, false, false}}},
        {"a cancelled touch releases",
         {{{Touch(K::TouchDown, 4, 1, 1)}, true, true, false},
          {{Touch(K::TouchCancel, 4, 1, 1)}, false, false, true}}},
        {"a second finger neither presses nor releases the pointer",
         {{{Touch(K::TouchDown, 1, 0, 0), Touch(K::TouchDown, 2, 5, 5)}, true, true, false},
          {{Touch(K::TouchUp, 2, 5, 5)}, false, true, false},
          {{Touch(K::TouchUp, 1, 0, 0)}, false, false, true}}},
        {"the mouse feeds the pointer when no finger holds it",
         {{{Mouse(K::MouseDown, 3, 4)}, true, true, false},
          {{Touch(K::TouchDown, 1, 9, 9), Touch(K::TouchUp, 1, 9, 9)}, false, true, false},
          {{Mouse(K::MouseUp, 3, 4)}, false, false, true}}},
        {"a tap inside one frame is pressed and released, not held",
         {{{Touch(K::TouchDown, 1, 0, 0), Touch(K::TouchUp, 1, 0, 0)}, true, false, true},
          {{}, false, false, false}}},
        {"focus loss releases a held pointer",
         {{{Mouse(K::MouseDown, 3, 4)}, true, true, false},
          {{Simple(K::FocusLost)}, false, false, true},
          {{Mouse(K::MouseUp, 3, 4)}, false, false, false}}},
        {"going to the background releases a held touch",
         {{{Touch(K::TouchDown, 7, 1, 1)}, true, true, false},
          {{Simple(K::EnterBackground)}, false, false, true},
          {{Touch(K::TouchUp, 7, 1, 1)}, false, false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new mapper for each case, so that no owner or held state leaks from one gesture into
        // the next.
        InputMapper mapper;
        for (std::size_t f = 0; f < c.Frames.size(); ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            // Called before the events; called after them, it would wipe the Pressed and Released
            // flags about to be checked.
            mapper.BeginFrame();
            for (const InputEvent& e : c.Frames[f].Events)
                mapper.Apply(e);
            const PointerState& p = mapper.State().Pointer;
            EXPECT_EQ(p.Pressed, c.Frames[f].Pressed);
            EXPECT_EQ(p.Held, c.Frames[f].Held);
            EXPECT_EQ(p.Released, c.Frames[f].Released);
        }
    }
}

TEST(InputMapperTest, PositionTracksTheOwnerOnly) {
    InputMapper mapper;
    mapper.Apply(Mouse(K::MouseMove, 50, 60)); // hover moves the position
    EXPECT_EQ(mapper.State().Pointer.Position, (Core::Vector2{50, 60}));
    // Finger 1 takes the pointer from the hovering mouse, which owned nothing because no button
    // was down. From here until its release only its own moves count.
    mapper.Apply(Touch(K::TouchDown, 1, 100, 200));
    EXPECT_TRUE(mapper.State().Pointer.IsTouch);
    mapper.Apply(Touch(K::TouchMove, 2, 1, 1));    // another finger
    mapper.Apply(Mouse(K::MouseMove, 7, 7));       // the mouse while a finger owns it
    mapper.Apply(Mouse(K::MouseMove, 8, 8, true)); // synthetic
    EXPECT_EQ(mapper.State().Pointer.Position, (Core::Vector2{100, 200}));
    mapper.Apply(Touch(K::TouchMove, 1, 110, 210));
    EXPECT_EQ(mapper.State().Pointer.Position, (Core::Vector2{110, 210}));
    // The release brings a position of its own, (120, 220), which replaces that of the last move.
    mapper.Apply(Touch(K::TouchUp, 1, 120, 220));
    mapper.BeginFrame();
    EXPECT_EQ(mapper.State().Pointer.Position, (Core::Vector2{120, 220})); // kept after release
}

TEST(InputMapperTest, KeysAreListedPerFrameAndQuitKeysRequestQuit) {
    InputMapper mapper;
    mapper.Apply(Simple(K::Key, "S"));
    mapper.Apply(Simple(K::Key, "Space"));
    // Names match without regard to case but must match whole, so "Spac" does not find "Space".
    EXPECT_TRUE(mapper.State().KeyPressed("s"));
    EXPECT_TRUE(mapper.State().KeyPressed("SPACE"));
    EXPECT_FALSE(mapper.State().KeyPressed("Spac"));
    EXPECT_FALSE(mapper.State().QuitRequested);
    mapper.BeginFrame();
    EXPECT_FALSE(mapper.State().KeyPressed("S"));

    // Each way to quit gets its own mapper, since the request is sticky: in a shared one the first
    // would make the others pass.
    for (InputEvent quit : {Simple(K::Key, "Escape"), Simple(K::Key, "AC Back"), Simple(K::Quit)}) {
        InputMapper m;
        m.Apply(quit);
        EXPECT_TRUE(m.State().QuitRequested) << quit.Key;
        // Key presses are cleared here, but the quit request must stay, so that a caller who looks
        // a frame later still sees it.
        m.BeginFrame();
        EXPECT_TRUE(m.State().QuitRequested) << "sticky";
    }
}

} // namespace
} // namespace Engine::Platform
