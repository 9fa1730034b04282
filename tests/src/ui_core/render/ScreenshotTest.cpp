// Renders the shipped gameplay and menu screens offscreen over the water, writes the pictures to
// <build>/render-test/ and checks their pixels. The UI reaches the renderer through a small overlay
// that turns the UI draw list into the renderer's 2D batch (the game's own bridge draws the same
// list).

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/SceneRenderer.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiDrawList.h"
#include "tests/engine/render/integration/GpuFixture.h"
#include "tests/src/ui_core/unit/ScreensTestSupport.h"

namespace {

using namespace ScreensTest;
using Engine::Core::Color;
using Engine::Core::Vector2;
using Engine::Render::Font;
using Engine::Render::Rect2D;
using Engine::Render::TextAlign;
using Engine::Render::UiBatch;
using Engine::Ui::TextAlignment;

// Rebuilds the UI draw list on each BuildOverlay call and translates it into batch rectangles and
// text. It holds references only, so the event system and the renderer must outlive it.
class CanvasOverlay final : public Engine::Render::IOverlaySource {
public:
    CanvasOverlay(Engine::Ui::EventSystem& ui, Engine::Render::Renderer& renderer)
        : _ui(ui), _renderer(renderer) {}

    void BuildOverlay(UiBatch& batch, Engine::Render::ScreenSize) override {
        Engine::Ui::BuildDrawList(_ui, _items);
        for (const Engine::Ui::UiDrawItem& item : _items) {
            // Canvases in other render modes are left out of the 2D batch.
            if (item.Mode != Engine::Ui::RenderMode::ScreenSpaceOverlay) continue;
            const Rect2D rect{item.ScreenRect.Min(), item.ScreenRect.Max()};
            if (item.Kind == Engine::Ui::DrawKind::Image) {
                // Radii and font sizes are in canvas units and need UnitScale to become pixels,
                // whereas ScreenRect is used as it is. At a scale of 0.5 a radius of 20 becomes
                // 10.
                batch.AddRect({.Rect = rect,
                               .Fill = item.DrawColor,
                               .CornerRadius = item.CornerRadius * item.UnitScale});
                // Everything past this point is treated as text.
                continue;
            }
            Font& font = item.Bold ? _renderer.BoldFont() : _renderer.RegularFont();
            const float size = item.FontSize * item.UnitScale;
            // Relies on the alignment enum running row by row, three to a row: value 5 gives
            // column 2 and row 1, which is right and middle.
            const int column = static_cast<int>(item.Alignment) % 3; // left, centre, right
            const int row = static_cast<int>(item.Alignment) / 3;    // upper, middle, lower
            // This is the point the text is aligned from, so it must match the Align value chosen
            // below: left edge, centre or right edge.
            const float x =
                column == 0 ? rect.Min.x : (column == 1 ? (rect.Min.x + rect.Max.x) * 0.5f : rect.Max.x);
            const float ascent = font.Ascent(size);
            const float descent = font.Descent(size);
            // Y points up and descent counts as negative. For a box from 0 to 40 with ascent 16
            // and descent -4, the upper baseline is 24 (glyph tops at 40), the middle one is 14
            // (text from 10 to 30) and the lower one is 4 (glyph bottoms at 0).
            const float baseline = row == 0   ? rect.Max.y - ascent
                                   : row == 1 ? (rect.Min.y + rect.Max.y) * 0.5f - (ascent + descent) * 0.5f
                                              : rect.Min.y - descent;
            batch.AddText(font,
                          {.Text = item.TextContent,
                           .Position = {x, baseline},
                           .Size = size,
                           .Fill = item.DrawColor,
                           .Align = column == 0 ? TextAlign::Left
                                                : (column == 1 ? TextAlign::Center : TextAlign::Right)});
        }
    }

private:
    Engine::Ui::EventSystem& _ui;
    Engine::Render::Renderer& _renderer;
    // Passed to BuildDrawList on each call and not cleared here, so that function has to replace
    // the old contents.
    std::vector<Engine::Ui::UiDrawItem> _items;
};

// The largest difference in any one colour channel; alpha is ignored. A limit of 0.08 therefore
// means that red, green and blue must each be within 0.08.
float Distance(Color a, Color b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

// The pixel at a UI point (origin bottom-left) of a frame whose rows run top first.
Color At(const Engine::Render::Image& frame, Vector2 ui) {
    // Flips y: in a frame 960 high, a UI y of 0 reads row 959 and a y of 959 reads row 0.
    // Fractions are cut off, and the point must lie inside the frame.
    return frame.At(static_cast<int>(ui.x), frame.Height - 1 - static_cast<int>(ui.y));
}

// The path is relative to the screens root and must name an object with a RectTransform, as
// neither lookup is checked. When there is no screen rectangle the result is (-1, -1), a point
// outside the picture.
Vector2 Centre(ScreensWorld& w, const char* path) {
    const auto rect = w.ScreensRoot->Find(path)->GetComponent<Engine::Ui::RectTransform>()->ScreenRect();
    return rect ? rect->Center() : Vector2{-1.0f, -1.0f};
}

TEST(ScreenPictures, TheGameplayAndMenuScreensDrawWhereTheyAreLaidOut) {
    // Exactly half the 1080 by 1920 reference resolution on both axes, so the canvas scale is 0.5
    // whatever the width and height match is.
    const Engine::Render::ScreenSize size{540, 960};
    auto gpu = Engine::Render::Testing::MakeGpu(size);
    QUORVEL_REQUIRE_GPU(gpu);
    Engine::Render::Renderer& renderer = *gpu.Render;

    // The shipped collection on a phone-sized screen, with the play scene's root canvas settings.
    ScreensWorld w(ShippedAssets(), "screens/screens.json",
                   {static_cast<float>(size.Width), static_cast<float>(size.Height)});
    // Added before Start so that the screens are laid out with this scale from the beginning.
    auto& scaler = w.ScreensRoot->GetGameObject().AddComponent<Engine::Ui::CanvasScaler>();
    scaler.Mode = Engine::Ui::ScaleMode::ScaleWithScreenSize;
    scaler.ReferenceResolution = {1080.0f, 1920.0f};
    scaler.MatchWidthOrHeight = 0.5f;
    w.Start();

    Engine::Render::SceneRenderer scene(renderer, *gpu.Platform, w.Runtime);
    scene.SetWater(Engine::Render::WaterDesc{});
    CanvasOverlay overlay(w.Ui, renderer);
    scene.AddOverlay(overlay);

    // The ticks run between the request and the capture, so the picture shows the screen after it
    // has had frames to appear.
    w.Request(0, 0);
    w.Ticks(30);
    const std::filesystem::path gameplay = Engine::Render::Testing::OutputPath("gameplay_screen.png");
    std::string error;
    ASSERT_TRUE(renderer.SaveScreenshot(gameplay, &error)) << error;
    std::cout << "screen picture: " << gameplay.string() << "\n";
    const Engine::Render::Image frame = renderer.ReadFrame();
    ASSERT_EQ(frame.Width, size.Width);

    // Offsets are added after Centre and so count in screen pixels: 60 pixels here are 120 units
    // of the reference layout.
    const Color barWhite =
        At(frame, Centre(w, "GameplayScreen/SafeArea/Content/TopBar") + Vector2{-60.0f, 0.0f});
    EXPECT_LT(Distance(barWhite, Color{0.95f, 0.97f, 0.98f, 1.0f}), 0.12f)
        << "the top bar is white over the sky";
    const Color button =
        At(frame, Centre(w, "GameplayScreen/SafeArea/Content/TopBar/MenuButton") + Vector2{-18.0f, 0.0f});
    EXPECT_LT(Distance(button, Color{0.16f, 0.62f, 0.72f, 1.0f}), 0.08f) << "the menu button is teal";
    const Color water =
        At(frame, {static_cast<float>(size.Width) * 0.5f, static_cast<float>(size.Height) * 0.3f});
    // Compares channels with each other instead of with a fixed colour, since the shade of
    // rendered water is not a set value; green must exceed red by more than 0.15.
    EXPECT_GT(water.g, water.r + 0.15f) << "the level shows through below the bar";

    // Open the menu: the panel and its green button over the dimmed picture.
    w.Request(0, 1);
    w.Ticks(30);
    const std::filesystem::path menu = Engine::Render::Testing::OutputPath("menu_screen.png");
    ASSERT_TRUE(renderer.SaveScreenshot(menu, &error)) << error;
    std::cout << "screen picture: " << menu.string() << "\n";
    const Engine::Render::Image menuFrame = renderer.ReadFrame();
    const Color resume = At(menuFrame, Centre(w, "MenuScreen/Panel/ResumeButton") + Vector2{-100.0f, 0.0f});
    EXPECT_LT(Distance(resume, Color{0.3f, 0.74f, 0.36f, 1.0f}), 0.08f) << "the resume button is green";
    const Color dimmed =
        At(menuFrame, {static_cast<float>(size.Width) * 0.5f, static_cast<float>(size.Height) * 0.1f});
    // Measured against the water sample of the first picture, so the test needs both captures in
    // this order. The two points differ: this one is at height 96, the earlier one at 288.
    EXPECT_LT(dimmed.g, water.g - 0.15f) << "the level is dimmed behind the menu";
    // The scene was handed a reference to a local object that is destroyed before the scene,
    // because it was declared after it; it has to be taken out first.
    scene.RemoveOverlay(overlay);
}

} // namespace
