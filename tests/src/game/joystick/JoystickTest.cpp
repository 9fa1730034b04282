/*
 * Feeds scripted pointer frames through the tap tracker and the joystick system and checks the
 * input and base position that come out. JoystickFixture holds the whole setup: Frame hands one
 * pointer state to the UI, ticks the runtime and then runs the systems, and Drag puts a press and
 * a hold on top of that. Results are read from the single JoystickData entity or, in the panel
 * tests, from the frame and handle rectangles that the drawer moves. The drawer leaves the panel
 * alone until a GamePlayState exists in the world, so tests that expect drawing create one first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ecs/EcsSystems.h"
#include "engine/ecs/World.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "src/event_group/StateFactory.h"
#include "src/game/joystick/JoystickPanel.h"
#include "src/game/joystick/JoystickPanelDrawer.h"
#include "src/game/joystick/JoystickSystem.h"
#include "src/user_input/TapTrackerSystem.h"

using namespace Modules::Quorvel::Joystick;
using Engine::Core::Vector2;
using Engine::Ecs::EcsSystems;
using Engine::Ecs::Inc;
using Engine::Ecs::World;
using Engine::Ui::PointerState;
using Engine::Ui::RectTransform;
using Modules::UserInput::PrimaryPointer;
using Modules::UserInput::TapTrackerSystem;

namespace {

constexpr double Dt = 1.0 / 60.0;
constexpr float R = 128.0f; // the default radius
const Vector2 Base{600.0f, 300.0f};

// The flags mean went down, is held and went up in this frame. A press frame therefore counts as
// held as well, while a release frame does not.
PointerState Press(Vector2 at) {
    return {true, true, false, at};
}
PointerState Hold(Vector2 at) {
    return {false, true, false, at};
}
PointerState Release(Vector2 at) {
    return {false, false, true, at};
}

// The angle runs clockwise from up, so the sine goes to x and the cosine to y: 0 degrees gives (0,
// length), 90 gives (length, 0) and 225 points down and to the left.
Vector2 AtAngleFromUp(float degrees, float length) {
    const float radians = degrees * 3.14159265f / 180.0f;
    return {std::sin(radians) * length, std::cos(radians) * length};
}

// The tolerance applies to x and y separately and allows for float rounding in the divisions and
// sines; the text tells apart the cases of a table.
void ExpectNear(Vector2 actual, Vector2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

// A runtime whose UI reads the pointer from `pointer`, the tracker and the joystick in one group,
// and (optionally) the panel on a full-screen overlay canvas with the drawer after the joystick.
struct JoystickFixture {
    Engine::Scene::Runtime runtime;
    // Declared after the runtime because it is built from it, just as the systems come after the
    // world; members are built in this order and destroyed in reverse.
    Engine::Ui::EventSystem ui{runtime};
    PointerState pointer;
    World world;
    EcsSystems systems{world};
    JoystickSystem* joystick = nullptr;
    // This pointer and the two rectangles below stay null unless the fixture is built with
    // withPanel, so only panel tests may use them.
    JoystickPanel* panel = nullptr;
    RectTransform* frame = nullptr;
    RectTransform* handle = nullptr;
    Engine::Ecs::Entity screen;

    explicit JoystickFixture(const JoystickConfig& config, bool withPanel = false) {
        ui.SetScreenSize({1280, 720});
        // The lambda returns a copy of the member at the time of the call, so changing pointer is
        // enough to change what the UI reads next.
        ui.SetPointerSource([this] { return pointer; });
        systems.Add<TapTrackerSystem>(PrimaryPointer(runtime));
        joystick = &systems.Add<JoystickSystem>(config, PrimaryPointer(runtime));
        if (withPanel) {
            BuildPanel();
            systems.Add<JoystickPanelDrawer>(config);
        }
        // The panel is tied to its screen entity only after Init, so the drawer has to find it
        // while running and not during its own initialisation.
        systems.Init();
        if (withPanel) {
            screen = world.NewEntity();
            panel->Init(world, screen);
        }
    }
    // Runs while the world and the runtime are still alive, since members are destroyed only after
    // this body.
    ~JoystickFixture() { systems.Destroy(); }

    // Builds the chain Canvas, JoystickPanel, Body, Frame, Handle. Frame and handle sit below the
    // body, which is the part that is shown and hidden, while the component lives on the panel
    // above it.
    void BuildPanel() {
        auto& canvas = Engine::Ui::CreateUiObject(runtime, "Canvas");
        canvas.GetGameObject().AddComponent<Engine::Ui::Canvas>();
        // Anchors in opposite corners with no extra size make the rectangle fill its parent, so
        // panel and body cover the whole canvas.
        auto stretch = [](RectTransform& rect) {
            rect.SetAnchorMin({0, 0});
            rect.SetAnchorMax({1, 1});
            rect.SetSizeDelta({0, 0});
        };
        auto& panelRect = Engine::Ui::CreateUiObject(runtime, "JoystickPanel", &canvas.GetTransform());
        stretch(panelRect);
        auto& body = Engine::Ui::CreateUiObject(runtime, "Body", &panelRect.GetTransform());
        stretch(body);
        frame = &Engine::Ui::CreateUiObject(runtime, "Frame", &body.GetTransform());
        // Both anchors share one corner, so the frame does not stretch with the body and its size
        // is the delta alone: 256 by 256 for a radius of 128.
        frame->SetAnchorMin({0, 0});
        frame->SetAnchorMax({0, 0});
        frame->SetSizeDelta({2 * R, 2 * R});
        handle = &Engine::Ui::CreateUiObject(runtime, "Handle", &frame->GetTransform());
        panel = &panelRect.GetGameObject().AddComponent<JoystickPanel>();
        panel->JoystickBody.Set(&body.GetGameObject());
        panel->Frame.Set(frame);
        panel->Handle.Set(handle);
    }

    void Frame(PointerState state) {
        pointer = state;
        // The tick comes first so that the UI has taken in the new pointer state before the
        // tracker and the joystick look at it; the other way round they would lag a frame behind.
        runtime.Tick(Dt);
        systems.Run();
    }
    // Press at the base, then hold at base + offset.
    void Drag(Vector2 offset) {
        Frame(Press(Base));
        Frame(Hold(Base + offset));
    }
    // Takes entry 0 without a check, which relies on the joystick system having created its entity
    // during Init.
    const JoystickData& Data() { return world.GetFilter<Inc<JoystickData>>().Get<JoystickData>(0); }
    // The rectangle is dereferenced unchecked, so this needs a fixture built with withPanel.
    Vector2 FrameCentre() { return frame->ScreenRect()->Center(); }
};

// No frame has run yet, so the entity and its zeros must come from Init alone.
TEST(JoystickSystemTest, OneDataEntityAllZeroAtStart) {
    JoystickFixture f({});
    auto& data = f.world.GetFilter<Inc<JoystickData>>();
    ASSERT_EQ(data.Count(), 1);
    EXPECT_EQ(data.GetEntity(0), f.joystick->DataEntity());
    ExpectNear(f.Data().Input, {0, 0}, "input");
    ExpectNear(f.Data().BodyPosition, {0, 0}, "base");
}

TEST(JoystickSystemTest, PressWithoutMovementGivesZeroOnEveryFrameOfTheHold) {
    JoystickFixture f({});
    f.Frame(Press(Base));
    // Checking comes before the next hold, so pass 0 looks at the press frame and passes 1 to 9
    // look at held frames.
    for (int i = 0; i < 10; ++i) {
        ExpectNear(f.Data().Input, {0, 0}, "frame " + std::to_string(i));
        ExpectNear(f.Data().BodyPosition, Base, "base");
        f.Frame(Hold(Base));
    }
}

TEST(JoystickSystemTest, DragCases) {
    struct Case {
        std::string Name;
        JoystickConfig Config;
        Vector2 Offset; // from the press point, pixels
        Vector2 Expected;
    };
    // Applies one change to a default config, so a case spells out only the settings it depends
    // on.
    auto config = [](auto change) {
        JoystickConfig c;
        change(c);
        return c;
    };
    // Input is the offset divided by the radius, cut to length 1. Half a radius with a dead zone
    // of 0.1 gives 0.5 exactly, so the dead zone is a cut-off and is not subtracted. An offset of
    // (0.2, 0.1) radii is about 0.22 long and falls inside a dead zone of 0.3. With only x
    // snapped, half a radius at 45 degrees keeps y at 0.5 x 0.7071 = 0.3536. A radius of 64 turns
    // (16, -32) into (0.25, -0.5).
    const std::vector<Case> cases = {
        {"half a radius right, dead zone 0.1",
         config([](JoystickConfig& c) { c.DeadZone = 0.1f; }),
         {R / 2, 0},
         {0.5f, 0}},
        {"two radii right saturates",
         config([](JoystickConfig& c) { c.DeadZone = 0.1f; }),
         {2 * R, 0},
         {1, 0}},
        {"two radii diagonal saturates to unit length", {}, {2 * R, -2 * R}, {0.70710678f, -0.70710678f}},
        {"inside the dead zone",
         config([](JoystickConfig& c) { c.DeadZone = 0.3f; }),
         {0.2f * R, 0.1f * R},
         {0, 0}},
        {"exactly on the dead zone counts as none",
         config([](JoystickConfig& c) { c.DeadZone = 0.5f; }),
         {0.5f * R, 0},
         {0, 0}},
        {"horizontal only: straight up",
         config([](JoystickConfig& c) { c.axisOptions = AxisOptions::Horizontal; }),
         {0, R},
         {0, 0}},
        {"vertical only: keeps y",
         config([](JoystickConfig& c) { c.axisOptions = AxisOptions::Vertical; }),
         {0.7f * R, -0.4f * R},
         {0, -0.4f}},
        {"horizontal with snap: any rightward drag past the dead zone is 1",
         config([](JoystickConfig& c) {
             // The sideways share of 0.15 and the full length of about 0.91 both pass the dead
             // zone of 0.1, so this case does not settle which of the two is measured.
             c.axisOptions = AxisOptions::Horizontal;
             c.SnapX = true;
             c.DeadZone = 0.1f;
         }),
         {0.15f * R, 0.9f * R},
         {1, 0}},
        {"horizontal with snap: leftward is -1",
         config([](JoystickConfig& c) {
             // The dead zone keeps its default here, which must lie below 0.3 for the snap to give
             // -1.
             c.axisOptions = AxisOptions::Horizontal;
             c.SnapX = true;
         }),
         {-0.3f * R, 0},
         {-1, 0}},
        {"both snaps, 45 degrees up-right",
         config([](JoystickConfig& c) { c.SnapX = c.SnapY = true; }),
         AtAngleFromUp(45, 0.8f * R),
         {1, 1}},
        {"both snaps, 10 degrees right of up",
         config([](JoystickConfig& c) { c.SnapX = c.SnapY = true; }),
         AtAngleFromUp(10, 0.8f * R),
         {0, 1}},
        {"both snaps, 80 degrees: right only",
         config([](JoystickConfig& c) { c.SnapX = c.SnapY = true; }),
         AtAngleFromUp(80, 0.8f * R),
         {1, 0}},
        {"both snaps, 170 degrees: down only",
         config([](JoystickConfig& c) { c.SnapX = c.SnapY = true; }),
         AtAngleFromUp(170, 0.8f * R),
         {0, -1}},
        {"both snaps, 225 degrees: down-left",
         config([](JoystickConfig& c) { c.SnapX = c.SnapY = true; }),
         AtAngleFromUp(225, 3 * R),
         {-1, -1}},
        {"x snapped only keeps y as computed",
         config([](JoystickConfig& c) { c.SnapX = true; }),
         AtAngleFromUp(45, 0.5f * R),
         {1, 0.35355339f}},
        {"radius scales the input",
         config([](JoystickConfig& c) { c.Radius = 64; }),
         {16, -32},
         {0.25f, -0.5f}},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps a base or input left by the previous drag from leaking
        // in.
        JoystickFixture f(c.Config);
        f.Drag(c.Offset);
        ExpectNear(f.Data().Input, c.Expected, c.Name);
        // No case sets isDynamic, so even the drag of three radii has to leave the base at the
        // press point.
        ExpectNear(f.Data().BodyPosition, Base, c.Name + ": the base stays");
        ExpectNear(f.joystick->Direction(), c.Expected, c.Name + ": Direction");
    }
}

TEST(JoystickSystemTest, EightWaySnapSwitchesAtTheOctantBorders) {
    // Borders at 22.5° and 67.5° from each axis; a third of a degree either side of each.
    struct Case {
        float Degrees; // clockwise from up
        Vector2 Expected;
    };
    // Sixteen cases approach the eight borders, 22.5 to 337.5 degrees in steps of 45, from both
    // sides: 22.2 still snaps to straight up, 22.8 already to up and right.
    const Case cases[] = {
        {22.2f, {0, 1}},   {22.8f, {1, 1}},    {67.2f, {1, 1}},    {67.8f, {1, 0}},
        {112.2f, {1, 0}},  {112.8f, {1, -1}},  {157.2f, {1, -1}},  {157.8f, {0, -1}},
        {202.2f, {0, -1}}, {202.8f, {-1, -1}}, {247.2f, {-1, -1}}, {247.8f, {-1, 0}},
        {292.2f, {-1, 0}}, {292.8f, {-1, 1}},  {337.2f, {-1, 1}},  {337.8f, {0, 1}},
    };
    JoystickConfig config;
    config.SnapX = config.SnapY = true;
    for (const Case& c : cases) {
        JoystickFixture f(config);
        // At 0.8 of a radius the raw input is not saturated, so a component of 1 can only come
        // from the snap.
        f.Drag(AtAngleFromUp(c.Degrees, 0.8f * R));
        ExpectNear(f.joystick->Direction(), c.Expected, std::to_string(c.Degrees) + " degrees");
    }
}

TEST(JoystickSystemTest, DynamicBaseFollowsTheFingerPastTheThreshold) {
    JoystickConfig config;
    config.isDynamic = true;
    // The threshold counts in radii, so the base stays until the finger is more than 128 pixels
    // away. A drag of 192 pixels exceeds that by 64, which takes the base from x 600 to 664.
    config.MoveThreshold = 1.0f;
    JoystickFixture f(config);
    f.Drag({1.5f * R, 0});
    // The base moved half a radius towards the finger; the input is the unit direction.
    ExpectNear(f.Data().BodyPosition, Base + Vector2(0.5f * R, 0), "base after one frame");
    ExpectNear(f.Data().Input, {1, 0}, "input");
    // Next frame the finger is exactly one radius from the moved base: no further move.
    f.Frame(Hold(Base + Vector2(1.5f * R, 0)));
    ExpectNear(f.Data().BodyPosition, Base + Vector2(0.5f * R, 0), "base at the threshold");
    ExpectNear(f.Data().Input, {1, 0}, "input at one radius");
    // Within the threshold a dynamic base stays put.
    f.Frame(Hold(Base + Vector2(0.9f * R, 0)));
    ExpectNear(f.Data().BodyPosition, Base + Vector2(0.5f * R, 0), "base inside the threshold");
    // The finger is at x 715.2 and the moved base at 664: 51.2 / 128 = 0.4. Measured from the
    // original press point it would have been 0.9.
    ExpectNear(f.Data().Input, {0.4f, 0}, "input inside");
}

TEST(JoystickSystemTest, StaticBaseNeverMoves) {
    JoystickFixture f({});
    // Nearly six radii away, much further than the drag that moves a dynamic base.
    f.Drag({5 * R, 3 * R});
    ExpectNear(f.Data().BodyPosition, Base, "base");
}

TEST(JoystickSystemTest, ReleaseZeroesTheInputInItsFrameAndTheZeroRepeats) {
    JoystickFixture f({});
    f.Drag({R, 0});
    ExpectNear(f.Data().Input, {1, 0}, "dragged");
    f.Frame(Release(Base + Vector2(R, 0)));
    ExpectNear(f.Data().Input, {0, 0}, "release frame");
    // All flags are off but the position is still one radius from the old base, so a leftover
    // pointer position must not turn into input.
    f.Frame({false, false, false, Base + Vector2(R, 0)});
    ExpectNear(f.Data().Input, {0, 0}, "idle after release");
}

TEST(JoystickSystemTest, NewPressRestartsFromTheNewFingerPosition) {
    JoystickFixture f({});
    f.Drag({R, 0});
    f.Frame(Release(Base + Vector2(R, 0)));
    const Vector2 second{200, 500};
    f.Frame(Press(second));
    ExpectNear(f.Data().BodyPosition, second, "new base");
    ExpectNear(f.Data().Input, {0, 0}, "no input at the press point");
    // A quarter radius is 32 pixels, giving -0.25 when measured from the second press; any trace
    // of the first base would show in both components.
    f.Frame(Hold(second + Vector2(0, -R / 4)));
    ExpectNear(f.Data().Input, {0, -0.25f}, "drag from the new base");
}

// ---- The panel and its drawer ----

TEST(JoystickPanelTest, InitPointsTheScreenAtThePanelAndHidesTheBody) {
    JoystickFixture f({}, true);
    // Has must be asserted before Get, because Get attaches a component that is missing and would
    // hide a link that was never made.
    ASSERT_TRUE(f.screen.Has<JoystickPanelView>());
    EXPECT_EQ(f.screen.Get<JoystickPanelView>().View.Get(), f.panel);
    EXPECT_FALSE(f.panel->IsBodyShown());
}

TEST(JoystickPanelTest, FramePlacedUnderAScreenPoint) {
    JoystickFixture f({}, true);
    // The points include a corner and places near the edges, where part of the 256 pixel frame is
    // off screen; the centre must still match, so the frame is not pushed back inside.
    for (Vector2 point : {Vector2{0, 0}, Vector2{640, 360}, Vector2{1000, 100}, Vector2{17, 700}}) {
        f.panel->MoveFrame(point);
        ExpectNear(f.FrameCentre(), point, "frame centre");
    }
}

TEST(JoystickPanelTest, DrawerShowsOnPressMovesTheHandleAndHidesOnRelease) {
    JoystickConfig config;
    config.HandleRange = 0.5f;
    JoystickFixture f(config, true);
    Modules::EventGroup::StateFactory::CreateState<Modules::EventGroup::GamePlayState>(f.world);

    f.Frame(Press(Base));
    EXPECT_TRUE(f.panel->IsBodyShown());
    ExpectNear(f.FrameCentre(), Base, "frame under the finger");
    ExpectNear(f.handle->AnchoredPosition(), {0, 0}, "handle centred");

    f.Frame(Hold(Base + Vector2(R / 2, R / 4)));
    // The radius of 128 times the range of 0.5 gives a reach of 64 pixels, so an input of (0.5,
    // 0.25) puts the handle at (32, 16).
    ExpectNear(f.handle->AnchoredPosition(), Vector2(0.5f, 0.25f) * (R * 0.5f),
               "handle = input x radius x range");
    ExpectNear(f.FrameCentre(), Base, "a static frame stays");

    f.Frame(Release(Base + Vector2(R / 2, R / 4)));
    EXPECT_FALSE(f.panel->IsBodyShown());
    ExpectNear(f.handle->AnchoredPosition(), {0, 0}, "handle back with the zero input");
}

TEST(JoystickPanelTest, DynamicFrameFollowsTheBase) {
    JoystickConfig config;
    config.isDynamic = true;
    config.MoveThreshold = 1.0f;
    JoystickFixture f(config, true);
    Modules::EventGroup::StateFactory::CreateState<Modules::EventGroup::GamePlayState>(f.world);
    f.Drag({2 * R, 0});
    // The drag of 256 pixels is one radius over the threshold, so the base moves on by 128 after
    // the press frame has already placed the frame.
    ExpectNear(f.FrameCentre(), Base + Vector2(R, 0), "frame at the moved base");
}

TEST(JoystickPanelTest, OutsideGamePlayNothingIsDrawnAndAHoldShowsTheBodyOnceItBegins) {
    JoystickFixture f({}, true);
    f.Frame(Press(Base));
    EXPECT_FALSE(f.panel->IsBodyShown()); // no game-play state yet
    f.Frame(Hold(Base + Vector2(R / 2, 0)));
    ExpectNear(f.Data().Input, {0.5f, 0}, "the joystick computes in every state");
    ExpectNear(f.handle->AnchoredPosition(), {0, 0}, "but nothing is drawn");

    // The state begins in the middle of a hold. The drawer gets no new press to react to, so being
    // held must be enough to show the body.
    Modules::EventGroup::StateFactory::CreateState<Modules::EventGroup::GamePlayState>(f.world);
    const Vector2 finger = Base + Vector2(R / 2, 0);
    f.Frame(Hold(finger));
    EXPECT_TRUE(f.panel->IsBodyShown());
    // The base is still at x 600 while the finger is at 664, so this tells the two apart: a body
    // shown late appears under the finger.
    ExpectNear(f.FrameCentre(), finger, "shown at the pointer");
}

TEST(JoystickPanelTest, DestroyedPanelIsSkipped) {
    JoystickFixture f({}, true);
    Modules::EventGroup::StateFactory::CreateState<Modules::EventGroup::GamePlayState>(f.world);
    // Destroyed at once and not at the end of a frame, while the screen entity keeps its view
    // component; the drawer therefore meets a reference whose target is gone.
    f.runtime.DestroyImmediate(f.panel->GetGameObject());
    f.Frame(Press(Base)); // must not touch the dead panel
    EXPECT_FALSE(f.screen.Get<JoystickPanelView>().View);
}

} // namespace
