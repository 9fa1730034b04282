// Rectangle layout: anchors, pivots and offsets against hand-derived screen rectangles, the scaler's
// factor, and the Transform that mirrors each element's pivot.

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "UiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/ui/Slider.h"

namespace UiTest {
namespace {

using Engine::Ui::CanvasScaler;
using Engine::Ui::Rect;
using Engine::Ui::ScaleMode;

// Checks the layout by comparing ScreenRect, CanvasRect, GetRect and Transform positions with
// values worked out by hand. Elements are placed by anchors, pivot, anchored position and size in
// canvas units, and the canvas factor turns these into screen pixels with y pointing up.
// Rectangles are often read straight after a change, while Transform positions are read after a
// Tick or a forced RefreshLayout, since layout is what writes them. Later tests cover the opposite
// direction, where a moved Transform feeds back into the anchored position, and count layout
// passes to show that idle frames cost none.
struct LayoutCase {
    const char* Name;
    Placement Place;
    // Expected screen rectangle for a screen of w x h pixels at scale factor s.
    Rect (*Expected)(float w, float h, float s);
};

// Offsets and sizes carry the factor s, but anchor positions are fractions of the screen and do
// not. In the top bar, the anchors span the full width and the size of -40 shortens it, so with a
// centred pivot 20 * s is lost at both ends. In the last case the left edge is a quarter of the
// width plus 30 * s: 300 px on the 1080 wide screen at factor 1.
const LayoutCase kCases[] = {
    {"centred fixed size", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
     [](float w, float h, float s) { return Rect{w / 2 - 100 * s, h / 2 - 50 * s, 200 * s, 100 * s}; }},
    {"bottom-left corner", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}},
     [](float, float, float s) { return Rect{10 * s, 20 * s, 100 * s, 50 * s}; }},
    {"top-right corner, pivot top-right", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}},
     [](float w, float h, float s) { return Rect{w - 110 * s, h - 60 * s, 100 * s, 50 * s}; }},
    {"top bar stretched across", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-40, 120}},
     [](float w, float h, float s) { return Rect{20 * s, h - 120 * s, w - 40 * s, 120 * s}; }},
    {"full stretch with 50 inset", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100}},
     [](float w, float h, float s) { return Rect{50 * s, 50 * s, w - 100 * s, h - 100 * s}; }},
    {"stretched height, pivot left, shifted", {{0.25f, 0}, {0.25f, 1}, {0, 0.5f}, {30, 0}, {60, 0}},
     [](float w, float h, float s) { return Rect{w / 4 + 30 * s, 0, 60 * s, h}; }},
};

TEST(UiLayout, AnchorsAndPivotsAtTwoScreenSizesWithScaler) {
    // Reference 1080 x 1920 matched halfway: the portrait screen scales by 1, the landscape one by
    // sqrt(2160/1080 * 1080/1920) = sqrt(1.125).
    const struct {
        Vector2 Screen;
        float Scale;
    } screens[] = {{{1080, 1920}, 1.0f}, {{2160, 1080}, std::sqrt(1.125f)}};
    for (const auto& screen : screens) {
        // A fresh world per screen size, so that elements and scale from the previous size cannot
        // carry over.
        UiWorld w(screen.Screen);
        auto& canvas = w.AddCanvas("Canvas");
        auto& scaler = canvas.GetGameObject().AddComponent<CanvasScaler>();
        scaler.Mode = ScaleMode::ScaleWithScreenSize;
        scaler.ReferenceResolution = {1080, 1920};
        scaler.MatchWidthOrHeight = 0.5f;
        for (const LayoutCase& c : kCases) {
            // The trace names the case and screen in a failure message, since the same checks run
            // for every pair.
            SCOPED_TRACE(std::string(c.Name) + " on " + std::to_string(int(screen.Screen.x)) + "x" +
                         std::to_string(int(screen.Screen.y)));
            // Elements pile up under one canvas during the loop. That does no harm, because their
            // rectangles depend on the parent and not on siblings.
            auto& element = w.AddElement(c.Name, canvas, c.Place);
            const auto screenRect = element.ScreenRect();
            // Stops the test before the empty optional would be dereferenced below.
            ASSERT_TRUE(screenRect.has_value());
            ExpectRectNear(*screenRect, c.Expected(screen.Screen.x, screen.Screen.y, screen.Scale));
            // Canvas units are pixels divided by the factor.
            const Rect px = *screenRect;
            const float s = screen.Scale;
            ExpectRectNear(element.CanvasRect(), {px.X / s, px.Y / s, px.Width / s, px.Height / s});
        }
    }
}

TEST(UiLayout, NestedElementsLayOutInsideTheirParent) {
    UiWorld w({1000, 2000});
    auto& canvas = w.AddCanvas("Canvas");
    auto& bar = w.AddElement("Bar", canvas, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-40, 120}});
    // Right-aligned square inside the bar, 10 units from its right edge, centred vertically.
    auto& icon = w.AddElement("Icon", bar, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-10, 0}, {80, 80}});
    // Bar: x 20..980, y 1860..1980. Icon: right edge at 970, centre y 1920.
    ExpectRectNear(*icon.ScreenRect(), {890, 1880, 80, 80});
    // GetRect is measured from the element's own pivot. With the pivot at the middle of the right
    // edge, the 80 x 80 square runs from x -80 to 0 and from y -40 to 40.
    ExpectRectNear(icon.GetRect(), {-80, -40, 80, 80});
    // The parent's own Transform scale carries into the child.
    bar.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    // Bar pivot (500, 1980): icon pivot at 500 + (480 - 10) * 0.5 = 735, centre y 1980 - 60 * 0.5.
    ExpectRectNear(*icon.ScreenRect(), {695, 1930, 40, 40});
}

TEST(UiLayout, ScaleFactorFollowsModeAndLogBlend) {
    const struct {
        ScaleMode Mode;
        float Constant;
        Vector2 Reference;
        float Match;
        Vector2 Screen;
        float Expected;
    } cases[] = {
        {ScaleMode::ConstantPixelSize, 2.0f, {800, 600}, 0, {1600, 600}, 2.0f},
        {ScaleMode::ScaleWithScreenSize, 1, {800, 600}, 0.0f, {1600, 600}, 2.0f},
        {ScaleMode::ScaleWithScreenSize, 1, {800, 600}, 1.0f, {1600, 600}, 1.0f},
        {ScaleMode::ScaleWithScreenSize, 1, {800, 600}, 0.5f, {1600, 600}, std::sqrt(2.0f)},
        {ScaleMode::ScaleWithScreenSize, 1, {800, 600}, 0.5f, {400, 1200}, 1.0f}, // halves and doubles cancel
        {ScaleMode::ScaleWithScreenSize, 1, {800, 600}, 7.0f, {1600, 600}, 1.0f}, // match clamped to 1
        {ScaleMode::ScaleWithScreenSize, 1, {0, 600}, 0.5f, {1600, 600}, 1.0f},   // unusable reference
        {ScaleMode::ScaleWithScreenSize, 1, {800, 600}, 0.5f, {0, 0}, 1.0f},      // no screen yet
        {ScaleMode::ConstantPixelSize, -3.0f, {800, 600}, 0, {1600, 600}, 1.0f},  // unusable factor
    };
    for (const auto& c : cases) {
        // The scaler stands alone with no object or canvas, as ComputeScaleFactor takes the screen
        // size as its argument.
        CanvasScaler scaler;
        scaler.Mode = c.Mode;
        scaler.ScaleFactor = c.Constant;
        scaler.ReferenceResolution = c.Reference;
        scaler.MatchWidthOrHeight = c.Match;
        EXPECT_NEAR(scaler.ComputeScaleFactor(c.Screen), c.Expected, 1e-5f)
            << "screen " << c.Screen.x << "x" << c.Screen.y << " match " << c.Match;
    }
}

TEST(UiLayout, TransformReadsThePivotInScreenPixelsAndFollowsTheScreen) {
    UiWorld w({1000, 2000});
    auto& canvas = w.AddCanvas("Canvas");
    canvas.GetGameObject().AddComponent<CanvasScaler>().ScaleFactor = 2.0f;
    auto& icon = w.AddElement("CoinIcon", canvas, {{1, 1}, {1, 1}, {0.5f, 0.5f}, {-50, -50}, {40, 40}});
    w.Tick();
    // The pivot lies 50 units inside the top-right corner, which is 100 px at factor 2: (1000 -
    // 100, 2000 - 100).
    EXPECT_TRUE(Vector3::Approximately(icon.GetTransform().Position(), {900, 1900, 0}, 1e-3f));
    // A new screen size reaches the Transforms in the next frame's layout.
    w.ui.SetScreenSize({600, 800});
    w.Tick();
    EXPECT_TRUE(Vector3::Approximately(icon.GetTransform().Position(), {500, 700, 0}, 1e-3f));
}

// Two writers compete for an element's place: its Transform and its anchored position. The test
// moves one, then the other, and expects the latest change to survive the next layout instead of
// being overwritten from the older value.
TEST(UiLayout, MovesThroughTheTransformAreKeptByTheLayout) {
    UiWorld w({1000, 2000});
    auto& canvas = w.AddCanvas("Canvas");
    canvas.GetGameObject().AddComponent<CanvasScaler>().ScaleFactor = 2.0f;
    auto& screen = w.AddElement("Screen", canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    // Gives the Transform its laid-out position of (500, 1000) first, so that the move below is a
    // real change of 200 px to the right.
    w.Tick();
    // A screen switcher slides the screen by its world position (pixels on an overlay canvas).
    screen.GetTransform().SetPosition({700, 1000, 0});
    w.Tick();
    EXPECT_TRUE(Vector3::Approximately(screen.GetTransform().Position(), {700, 1000, 0}, 1e-3f));
    EXPECT_TRUE(Vector2::Approximately(screen.AnchoredPosition(), {100, 0}, 1e-3f)); // 200 px / 2
    // The size is still the full screen; only the left edge follows the move, from 0 to 200.
    ExpectRectNear(*screen.ScreenRect(), {200, 0, 1000, 2000});
    // And the anchored position still wins when set afterwards.
    screen.SetAnchoredPosition({0, 0});
    w.Tick();
    EXPECT_TRUE(Vector3::Approximately(screen.GetTransform().Position(), {500, 1000, 0}, 1e-3f));
    // Re-parenting that keeps the world pose keeps the element where it was on screen.
    auto& holder = w.AddElement("Holder", canvas, {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 100}});
    auto& badge = w.AddElement("Badge", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20}});
    w.Tick(); // lays the new elements out, as any frame does
    // Taken by value before the parent changes, as the rectangle to compare with afterwards.
    const Engine::Ui::Rect before = *badge.ScreenRect();
    // Holder covers 20..220 px on both axes, so its centre is (120, 120) while the badge sits at
    // (500, 1000). The badge is anchored to its parent's centre, so keeping the old zero offset
    // would make it jump; the offset has to be worked out anew.
    badge.GetTransform().SetParent(&holder.GetTransform(), true);
    ExpectRectNear(*badge.ScreenRect(), before);
}

// Layout runs in step 3 only in frames where something it reads changed. Each change below must
// reach the Transforms in the frame it was made before (a full layout forced afterwards moves
// nothing), and the untouched frame after it does no layout at all.
TEST(UiLayout, LaysOutOnlyInFramesWhereSomethingItReadsChanged) {
    UiWorld w({1000, 2000});
    auto& canvas = w.AddCanvas("Canvas");
    auto& scaler = canvas.GetGameObject().AddComponent<CanvasScaler>();
    auto& panel = w.AddElement("Panel", canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100}});
    auto& bar = w.AddElement("Bar", panel, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}});
    auto& icon = w.AddElement("Icon", bar, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-10, 0}, {40, 40}});
    auto& holder = w.AddElement("Holder", canvas, {{0, 0}, {0, 0}, {0, 0}, {20, 20}, {200, 200}});
    // Set while the "Extra" element exists and null otherwise, so that positions() does not touch
    // a destroyed object.
    Engine::Scene::GameObject* extra = nullptr;
    // The changes run in this order on one world and build on each other. "shown" needs "hidden"
    // before it, and "a child destroyed" dereferences the pointer that "a new child" stored, so
    // reordering or removing entries can break later ones.
    const struct {
        const char* Name;
        std::function<void()> Change;
    } changes[] = {
        {"size of a parent", [&] { panel.SetSizeDelta({-300, -100}); }},
        {"anchors", [&] { bar.SetAnchorMin({0.5f, 1}); }},
        {"pivot", [&] { icon.SetPivot({0, 0.5f}); }},
        {"anchored position", [&] { icon.SetAnchoredPosition({-30, 5}); }},
        {"offsets", [&] { bar.SetOffsetMax({-20, 0}); }},
        {"size with current anchors", [&] { panel.SetSizeWithCurrentAnchors(0, 500); }},
        {"a new child", [&] { extra = &w.AddElement("Extra", icon, {{1, 1}, {1, 1}, {0, 0}, {3, 3}, {5, 5}}).GetGameObject(); }},
        {"hidden", [&] { panel.GetGameObject().SetActive(false); }},
        {"shown", [&] { panel.GetGameObject().SetActive(true); }},
        {"re-parented", [&] { bar.GetTransform().SetParent(&holder.GetTransform(), false); }},
        {"a child destroyed", [&] {
             // The pointer is cleared right after this, before positions() is called again.
             w.runtime.DestroyImmediate(*extra);
             extra = nullptr;
         }},
        {"screen size", [&] { w.ui.SetScreenSize({1200, 900}); }},
        {"scale factor", [&] { scaler.ScaleFactor = 1.5f; }},
        {"canvas moved by someone else", [&] { canvas.GetTransform().SetPosition({3, 4, 0}); }},
    };
    // Results come in a fixed order, which is the index shown on failure: 0 canvas, 1 panel, 2
    // bar, 3 icon, 4 holder, 5 extra. The extra element is skipped while it is hidden with its
    // ancestors.
    const auto positions = [&] {
        std::vector<Vector3> out;
        for (auto* rect : {&canvas, &panel, &bar, &icon, &holder}) {
            out.push_back(rect->GetTransform().Position());
        }
        if (extra != nullptr && extra->ActiveInHierarchy()) {
            out.push_back(extra->GetTransform().Position());
        }
        return out;
    };
    // The first layout of the new world happens here, outside the counted frames.
    w.Tick();
    for (const auto& change : changes) {
        SCOPED_TRACE(change.Name);
        w.Tick(); // untouched
        // The pass counter is compared with its earlier value and never with a fixed number, so
        // the passes spent by previous cases do not matter.
        const std::uint64_t before = w.ui.LayoutPasses();
        w.Tick();
        EXPECT_EQ(w.ui.LayoutPasses(), before) << "a static frame lays nothing out";
        change.Change();
        w.Tick();
        // Greater rather than exactly one more, so a change may take several passes in its frame.
        EXPECT_GT(w.ui.LayoutPasses(), before);
        // Must be copied before RefreshLayout, or both lists would show the forced result and a
        // missed update would go unnoticed.
        const std::vector<Vector3> laidOut = positions();
        w.ui.RefreshLayout();
        const std::vector<Vector3> full = positions();
        // Guards the indexing of both lists in the loop below.
        ASSERT_EQ(laidOut.size(), full.size());
        for (std::size_t i = 0; i < full.size(); ++i) {
            EXPECT_TRUE(Vector3::Approximately(laidOut[i], full[i], 1e-3f)) << "element " << i;
        }
        // Read again after the forced layout, so that its passes are not blamed on the idle frame
        // that follows.
        const std::uint64_t after = w.ui.LayoutPasses();
        w.Tick();
        EXPECT_EQ(w.ui.LayoutPasses(), after);
    }
}

TEST(UiLayout, SliderFillSpansItsValue) {
    UiWorld w({1000, 2000});
    auto& canvas = w.AddCanvas("Canvas");
    auto& bar = w.AddElement("Bar", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40}});
    auto& fill = w.AddElement("Fill", bar, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    auto& slider = bar.GetGameObject().AddComponent<Engine::Ui::Slider>();
    slider.FillRect = &fill;
    const struct {
        Engine::Ui::SliderDirection Direction;
        // The value passed in, which may lie out of range; Expected is what the slider should
        // store.
        float Value;
        float Expected;
        Rect Screen;
    } cases[] = {
        {Engine::Ui::SliderDirection::LeftToRight, 0.25f, 0.25f, {300, 980, 100, 40}},
        {Engine::Ui::SliderDirection::LeftToRight, 2.0f, 1.0f, {300, 980, 400, 40}},
        {Engine::Ui::SliderDirection::LeftToRight, std::nanf(""), 0.0f, {300, 980, 0, 40}},
        {Engine::Ui::SliderDirection::RightToLeft, 0.25f, 0.25f, {600, 980, 100, 40}},
    };
    for (const auto& c : cases) {
        slider.Direction = c.Direction;
        slider.SetValue(c.Value);
        EXPECT_EQ(slider.Value(), c.Expected);
        // Read without a Tick, so the new value has to reach the fill's rectangle at once.
        ExpectRectNear(*fill.ScreenRect(), c.Screen);
    }
}

TEST(UiLayout, MissingRectTransformsAndScreenAreReportedOnce) {
    // Created before the world so that warnings raised during its setup are counted too.
    Engine::Core::ScopedLogCapture log;
    UiWorld w({0, 0});
    Engine::Scene::GameObject& bare = w.runtime.CreateObject("BareCanvas");
    bare.AddComponent<Engine::Ui::Canvas>();
    auto& canvas = w.AddCanvas("Canvas");
    // This image hangs under a proper canvas, so the missing RectTransform is its own and not its
    // parent's.
    Engine::Scene::GameObject& loose = w.runtime.CreateObject("LooseImage", &canvas.GetTransform());
    loose.AddComponent<Engine::Ui::Image>();
    w.Tick(3);
    // Three problems over three frames: repeating them per frame would give nine warnings.
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Warning), 3u);
    EXPECT_TRUE(log.Contains("screen size is not set"));
    EXPECT_TRUE(log.Contains("Canvas has no RectTransform"));
    EXPECT_TRUE(log.Contains("Image has no RectTransform"));
    // With no screen size a raycast must report no hit, even at the origin.
    EXPECT_FALSE(w.ui.RaycastUi({0, 0}));
}

} // namespace
} // namespace UiTest
