// Safe-area panels: insets on a desktop, a device's own safe area, refitting on change, and a base
// class supplied by a screen framework.

#include <optional>

#include "UiTestSupport.h"
#include "engine/ui/SafeArea.h"

namespace UiTest {
namespace {

using Engine::Ui::Rect;
using Engine::Ui::SafeAreaInset;

TEST(UiSafeArea, PanelCoversExactlyTheSafeArea) {
    const struct {
        const char* Name;
        SafeAreaInset Inset;
        std::optional<Rect> Device;
        bool ConformX;
        Rect Expected; // screen pixels on a 1000 x 2000 screen
    } cases[] = {
        {"desktop, no inset", {}, std::nullopt, true, {0, 0, 1000, 2000}},
        {"notch and home bar", {0, 34, 0, 44}, std::nullopt, true, {0, 34, 1000, 1922}},
        {"all four sides", {10, 20, 30, 40}, std::nullopt, true, {10, 20, 960, 1940}},
        {"device safe area wins", {10, 20, 30, 40}, Rect{50, 60, 900, 1800}, true, {50, 60, 900, 1800}},
        {"device area clipped to the screen", {}, Rect{-50, 100, 2000, 1800}, true, {0, 100, 1000, 1800}},
        {"only vertical edges fitted", {10, 20, 30, 40}, std::nullopt, false, {100, 20, 800, 1940}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        UiWorld w({1000, 2000});
        w.ui.SetSafeAreaInset(c.Inset);
        w.ui.SetDeviceSafeArea(c.Device);
        auto& canvas = w.AddCanvas("Canvas");
        canvas.GetGameObject().AddComponent<Engine::Ui::CanvasScaler>().ScaleFactor = 2.0f;
        // The panel starts centred, 400 x 900 units (800 x 1800 px), with offsets to be cleared.
        auto& panel = w.AddElement("SafePanel", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 900}});
        // Filled in before it is enabled, as a document loader would; it fits on enable.
        panel.GetGameObject().SetActive(false);
        auto& safe = panel.GetGameObject().AddComponent<Engine::Ui::SafeArea>();
        safe.ConformX = c.ConformX;
        panel.GetGameObject().SetActive(true);
        ExpectRectNear(*panel.ScreenRect(), c.Expected);
    }
}

TEST(UiSafeArea, RefitsWhenTheScreenOrInsetChanges) {
    UiWorld w({1000, 2000});
    auto& canvas = w.AddCanvas("Canvas");
    auto& panel = w.AddElement("SafePanel", canvas);
    panel.GetGameObject().AddComponent<Engine::Ui::SafeArea>(); // fits on enable
    ExpectRectNear(*panel.ScreenRect(), {0, 0, 1000, 2000});
    w.ui.SetSafeAreaInset({0, 100, 0, 0});
    w.Tick();
    ExpectRectNear(*panel.ScreenRect(), {0, 100, 1000, 1900});
    w.ui.SetScreenSize({2000, 1000}); // rotated to landscape
    w.Tick();
    ExpectRectNear(*panel.ScreenRect(), {0, 100, 2000, 900});
}

TEST(UiSafeArea, CannotFitWithoutAParentOrOnAWorldCanvas) {
    UiWorld w({1000, 2000});
    auto& loose = Engine::Ui::CreateUiObject(w.runtime, "Loose");
    EXPECT_FALSE(Engine::Ui::FitToSafeArea(loose));
    auto& world = w.AddCanvas("World");
    world.GetComponent<Engine::Ui::Canvas>()->Mode = Engine::Ui::RenderMode::WorldSpace;
    auto& panel = w.AddElement("Panel", world);
    EXPECT_FALSE(Engine::Ui::FitToSafeArea(panel));
    EXPECT_TRUE(Vector2::Approximately(panel.AnchorMin(), {0.5f, 0.5f}));
}

// What a screen framework's element base looks like: a behaviour with an init hook and a field.
class ScreenElement : public Engine::Scene::Behaviour {
public:
    int Layer = 0;
    virtual void Init(int screen) = 0;
    static void Describe(Engine::Scene::TypeDesc<ScreenElement>& d) { d.Field("Layer", &ScreenElement::Layer); }

protected:
    ScreenElement() = default;
    ScreenElement(const ScreenElement&) = default;
};

class ScreenSafeArea final : public Engine::Ui::BasicSafeArea<ScreenElement> {
public:
    int InitedWith = -1;
    void Init(int screen) override {
        InitedWith = screen;
        Refresh();
    }
};

TEST(UiSafeArea, BaseClassIsReplaceable) {
    UiWorld w({1000, 2000});
    auto& canvas = w.AddCanvas("Canvas");
    auto& panel = w.AddElement("SafePanel", canvas);
    auto& safe = panel.GetGameObject().AddComponent<ScreenSafeArea>();
    w.ui.SetSafeAreaInset({0, 0, 0, 200});
    safe.Init(7);
    EXPECT_EQ(safe.InitedWith, 7);
    ExpectRectNear(*panel.ScreenRect(), {0, 0, 1000, 1800});
    // The base's described fields come first, then the safe area's own.
    const auto* fields = Engine::Scene::StructDescOf<ScreenSafeArea::BasicSafeArea>();
    ASSERT_EQ(fields->Fields.size(), 3u);
    EXPECT_EQ(fields->Fields[0].Name, "Layer");
    EXPECT_EQ(fields->Fields[1].Name, "ConformX");
}

} // namespace
} // namespace UiTest
