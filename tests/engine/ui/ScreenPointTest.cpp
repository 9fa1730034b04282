// Screen points to local points in rectangles: overlay canvases (scaled, rotated), the joystick's
// anchored-position formula, and world-space canvases through the camera hook.

#include <optional>

#include "UiTestSupport.h"
#include "engine/ui/RectTransformUtility.h"

namespace UiTest {
namespace {

using Engine::Ui::RectangleContainsScreenPoint;
using Engine::Ui::RectTransform;
using Engine::Ui::ScreenPointToLocalPointInRectangle;

TEST(UiScreenPoint, OverlayPointsMapIntoScaledAndRotatedRectangles) {
    UiWorld w({1000, 2000});
    auto& canvas = w.AddCanvas("Canvas");
    canvas.GetGameObject().AddComponent<Engine::Ui::CanvasScaler>().ScaleFactor = 2.0f;
    // Pivot top-left at canvas (100, 900) -> screen (200, 1800); 200 x 100 units -> 400 x 200 px.
    auto& panel = w.AddElement("Panel", canvas, {{0, 0}, {0, 0}, {0, 1}, {100, 900}, {200, 100}});
    const struct {
        Vector2 Screen;
        Vector2 Local;
        bool Inside;
    } cases[] = {
        {{200, 1800}, {0, 0}, true},       // the pivot
        {{600, 1600}, {200, -100}, true},  // opposite corner, edges count
        {{400, 1700}, {100, -50}, true},   // centre
        {{190, 1700}, {-5, -50}, false},   // just left of it
        {{400, 1810}, {100, 5}, false},    // just above it
    };
    for (const auto& c : cases) {
        Vector2 local;
        ASSERT_TRUE(ScreenPointToLocalPointInRectangle(panel, c.Screen, local));
        EXPECT_TRUE(Vector2::Approximately(local, c.Local, 1e-3f)) << c.Screen.x << "," << c.Screen.y;
        EXPECT_EQ(RectangleContainsScreenPoint(panel, c.Screen), c.Inside) << c.Screen.x << "," << c.Screen.y;
    }
    // Rotated a quarter turn about its pivot (counter-clockwise on screen): local +x now points up.
    panel.GetTransform().SetLocalEulerAngles({0, 0, 90});
    Vector2 local;
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(panel, {200, 2000}, local));
    EXPECT_TRUE(Vector2::Approximately(local, {100, 0}, 1e-2f)) << local.x << "," << local.y;
    // Squashed flat the plane has no point under the screen.
    panel.GetTransform().SetLocalScale({0, 1, 1});
    EXPECT_FALSE(ScreenPointToLocalPointInRectangle(panel, {200, 1800}, local));
    EXPECT_FALSE(RectangleContainsScreenPoint(panel, {200, 1800}));
}

// The virtual joystick places its frame under the finger with
//   anchored = local(point in base) - frame.anchorMax * base.size + base.pivot * base.size
TEST(UiScreenPoint, JoystickFormulaPutsTheFrameUnderTheFinger) {
    const Vector2 anchorCases[] = {{0.5f, 0.5f}, {0, 0}, {1, 0}};
    for (Vector2 frameAnchor : anchorCases) {
        UiWorld w({1080, 1920});
        auto& canvas = w.AddCanvas("Canvas");
        auto& scaler = canvas.GetGameObject().AddComponent<Engine::Ui::CanvasScaler>();
        scaler.Mode = Engine::Ui::ScaleMode::ScaleWithScreenSize;
        scaler.ReferenceResolution = {540, 960}; // factor 2
        auto& base = w.AddElement("JoystickPanel", canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        auto& frame = w.AddElement("Frame", base, {frameAnchor, frameAnchor, {0.5f, 0.5f}, {0, 0}, {256, 256}});
        const Vector2 finger{300, 450};
        Vector2 local;
        ASSERT_TRUE(ScreenPointToLocalPointInRectangle(base, finger, local));
        const Vector2 size = base.GetRect().Size();
        frame.SetAnchoredPosition(local - Vector2::Scale(frame.AnchorMax(), size) + Vector2::Scale(base.Pivot(), size));
        w.Tick();
        const Vector3 placed = frame.GetTransform().Position();
        EXPECT_TRUE(Vector2::Approximately({placed.x, placed.y}, finger, 1e-2f))
            << "anchor " << frameAnchor.x << "," << frameAnchor.y << " placed at " << placed.x << "," << placed.y;
    }
}

TEST(UiScreenPoint, WorldSpaceCanvasUsesTheCameraRay) {
    UiWorld w({1000, 1000});
    auto& canvas = w.AddCanvas("StoragePanel");
    canvas.GetGameObject().GetComponent<Engine::Ui::Canvas>()->Mode = Engine::Ui::RenderMode::WorldSpace;
    canvas.SetSizeDelta({400, 200}); // units of the canvas object, scaled down below
    canvas.GetTransform().SetPosition({5, 5, 10});
    canvas.GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
    auto& button = w.AddElement("BuyBotButton", canvas, {{1, 0}, {1, 0}, {1, 0}, {0, 0}, {100, 50}});
    Vector2 local;
    // No camera: nothing can be said.
    EXPECT_FALSE(ScreenPointToLocalPointInRectangle(canvas, {500, 500}, local));
    // An orthographic camera at z = 0 looking along +z, 100 pixels per world unit.
    w.ui.SetCamera({[](Vector2 p) -> std::optional<Engine::Ui::ScreenRay> {
                        return Engine::Ui::ScreenRay{{p.x / 100, p.y / 100, 0}, {0, 0, 1}};
                    },
                    {}});
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(canvas, {500, 500}, local));
    EXPECT_TRUE(Vector2::Approximately(local, {0, 0}, 1e-3f));
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(canvas, {650, 550}, local));
    EXPECT_TRUE(Vector2::Approximately(local, {150, 50}, 1e-2f));
    // The button spans canvas x 100..200, y -100..-50: world x 6..7, y 4..4.5.
    EXPECT_TRUE(RectangleContainsScreenPoint(button, {650, 420}));
    EXPECT_FALSE(RectangleContainsScreenPoint(button, {550, 420}));
    // Behind the camera: no point.
    canvas.GetTransform().SetPosition({5, 5, -10});
    EXPECT_FALSE(ScreenPointToLocalPointInRectangle(canvas, {500, 500}, local));
}

} // namespace
} // namespace UiTest
