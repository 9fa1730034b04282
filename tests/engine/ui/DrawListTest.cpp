// The draw list the renderer reads: order, geometry in pixels, look, and what is left out.

#include "UiTestSupport.h"
#include "engine/ui/UiDrawList.h"

namespace UiTest {
namespace {

using Engine::Ui::DrawKind;
using Engine::Ui::UiDrawItem;

// Sets up canvases through UiWorld, has BuildDrawList fill a vector from w.ui, and reads the items
// back by index, so the order that is checked first gives the later indexes their meaning. The
// first test has two overlay canvases, where sort order and then hierarchy order decide the
// sequence. The second mixes overlay and world space, where the render mode outranks the sort
// order. Items point back to their elements through Source, so the world must outlive the checks.
TEST(UiDrawList, VisibleGraphicsBackToFrontWithTheirLook) {
    UiWorld w({1000, 2000});
    auto& hud = w.AddCanvas("Hud", 1);
    hud.GetGameObject().AddComponent<Engine::Ui::CanvasScaler>().ScaleFactor = 2.0f;
    auto& background = w.AddCanvas("Background", 0);

    // At factor 2 the 200 x 60 panel becomes 400 x 120 px. Its top sits 10 units, so 20 px, below
    // y 2000, giving y 1860..1980, and centring on x 500 gives x 300..700.
    auto& panel = w.AddImage("MoneyPanel", hud, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -10}, {200, 60}});
    panel.CornerRadius = 12;
    panel.Sprite = "ui/panel.png";
    panel.SetColor({1, 1, 1, 0.5f});
    auto& label = w.AddElement("Money", *panel.GetComponent<Engine::Ui::RectTransform>(),
                               {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}})
                      .GetGameObject()
                      .AddComponent<Engine::Ui::Text>();
    label.SetText("1250");
    label.FontSize = 32;
    label.Bold = true;
    label.Alignment = Engine::Ui::TextAlignment::MiddleRight;
    int clicks = 0;
    auto& button = w.AddButton("Buy", hud, clicks);
    button.SetInteractable(false);
    w.AddImage("Sky", background, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    // Two ways to be left out: a disabled component here, an inactive object on the next line.
    w.AddImage("Disabled", hud).SetEnabled(false);
    w.AddImage("Inactive", hud).GetGameObject().SetActive(false);

    std::vector<UiDrawItem> items;
    Engine::Ui::BuildDrawList(w.ui, items);
    std::vector<std::string> names;
    for (const UiDrawItem& item : items) {
        names.push_back(item.Source->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Sky", "MoneyPanel", "Money", "Buy"}));

    const UiDrawItem& p = items[1];
    EXPECT_EQ(p.Kind, DrawKind::Image);
    ExpectRectNear(p.ScreenRect, {300, 1860, 400, 120});
    EXPECT_TRUE(Vector3::Approximately(p.Corners[1], {300, 1980, 0}, 1e-3f)); // top-left
    EXPECT_NEAR(p.UnitScale * p.CornerRadius, 24, 1e-4f);                    // pixels
    EXPECT_EQ(p.Sprite, "ui/panel.png");
    EXPECT_EQ(p.DrawColor, (Engine::Ui::Color{1, 1, 1, 0.5f}));
    EXPECT_EQ(p.SortOrder, 1);

    const UiDrawItem& t = items[2];
    EXPECT_EQ(t.Kind, DrawKind::Text);
    EXPECT_EQ(t.TextContent, "1250");
    EXPECT_NEAR(t.UnitScale * t.FontSize, 64, 1e-4f);
    EXPECT_TRUE(t.Bold);
    EXPECT_EQ(t.Alignment, Engine::Ui::TextAlignment::MiddleRight);

    EXPECT_EQ(items[3].DrawColor, button.DisabledColor); // white image tinted as disabled
    EXPECT_EQ(items[0].Mode, Engine::Ui::RenderMode::ScreenSpaceOverlay);
}

TEST(UiDrawList, WorldSpaceCanvasesComeFirstInWorldUnits) {
    UiWorld w({1000, 2000});
    // The sort orders oppose the expected result: -10 would put the overlay first if order alone
    // decided.
    auto& overlay = w.AddCanvas("Overlay", -10);
    w.AddImage("HudImage", overlay);
    auto& world = w.AddCanvas("StoragePanel", 50);
    world.GetComponent<Engine::Ui::Canvas>()->Mode = Engine::Ui::RenderMode::WorldSpace;
    world.SetSizeDelta({200, 100});
    world.GetTransform().SetPosition({10, 2, 5});
    world.GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
    // Stretched over the 200 x 100 canvas, which at scale 0.01 is 2 x 1 world units around (10,
    // 2), so x runs 9..11 and y 1.5..2.5.
    w.AddImage("PanelBack", world, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});

    std::vector<UiDrawItem> items;
    Engine::Ui::BuildDrawList(w.ui, items);
    // ASSERT rather than EXPECT, because the lines below index both items.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Source->Name(), "PanelBack");
    EXPECT_EQ(items[0].Mode, Engine::Ui::RenderMode::WorldSpace);
    EXPECT_TRUE(Vector3::Approximately(items[0].Corners[0], {9, 1.5f, 5}, 1e-4f));
    EXPECT_TRUE(Vector3::Approximately(items[0].Corners[2], {11, 2.5f, 5}, 1e-4f));
    EXPECT_NEAR(items[0].UnitScale, 0.01f, 1e-6f);
    EXPECT_EQ(items[1].Source->Name(), "HudImage");
}

} // namespace
} // namespace UiTest
