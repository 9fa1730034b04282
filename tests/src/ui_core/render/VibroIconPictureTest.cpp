// The vibration switch's two pictures drawn offscreen: a phone with vibration marks, and the same
// phone crossed out. Written to <build>/render-test/vibro_icons.png.

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/SceneRenderer.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "src/vibro_service/VibroIcon.h"
#include "tests/engine/render/integration/GpuFixture.h"

namespace {

using Engine::Core::Color;
using Engine::Core::Vector2;

// Images only: the icon has no text.
class ImageOverlay final : public Engine::Render::IOverlaySource {
public:
    explicit ImageOverlay(Engine::Ui::EventSystem& ui) : _ui(ui) {}
    // Text items are dropped and the render mode is not looked at, which is enough for the single
    // canvas built here.
    void BuildOverlay(Engine::Render::UiBatch& batch, Engine::Render::ScreenSize) override {
        Engine::Ui::BuildDrawList(_ui, _items);
        for (const Engine::Ui::UiDrawItem& item : _items)
            if (item.Kind == Engine::Ui::DrawKind::Image)
                batch.AddRect({.Rect = {item.ScreenRect.Min(), item.ScreenRect.Max()},
                               .Fill = item.DrawColor,
                               .CornerRadius = item.CornerRadius * item.UnitScale});
    }

private:
    Engine::Ui::EventSystem& _ui;
    std::vector<Engine::Ui::UiDrawItem> _items;
};

float Distance(Color a, Color b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

// The probes compare with a tolerance of 0.1, so the colours of a pair must lie far apart: teal
// and white differ by 0.84 in red, grey and slate by 0.42.
const Color Teal{0.16f, 0.62f, 0.72f, 1};
const Color White{1, 1, 1, 1};
const Color Grey{0.78f, 0.8f, 0.81f, 1};
const Color Slate{0.36f, 0.4f, 0.42f, 1};
// Also the full height of the frame, and half its width, so two icons fill the picture exactly.
// The frame size in the test must change along with it.
constexpr float Side = 240.0f; // pixels per icon

// Builds one icon object under the canvas, with left as the x of its left edge. The crossed flag
// picks both the object's name and the variant that is drawn.
Modules::VibroService::VibroIcon& Icon(Engine::Scene::Runtime& rt, Engine::Scene::Transform& canvas,
                                       float left, bool crossed, Color color, Color background) {
    Engine::Ui::RectTransform& rect = Engine::Ui::CreateUiObject(rt, crossed ? "Off" : "On", &canvas);
    rect.GetGameObject().SetActive(false); // set up before it wakes, as a document would
    // With anchors and pivot all at the bottom-left corner, the anchored position is the icon's
    // own bottom-left corner: a left of 240 covers x from 240 to 480.
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetPivot({0, 0});
    rect.SetAnchoredPosition({left, 0});
    rect.SetSizeDelta({Side, Side});
    // The same background goes to the Image and to the icon component, so the area around the
    // phone and what the icon paints as background match.
    rect.GetGameObject().AddComponent<Engine::Ui::Image>().SetColor(background);
    auto& icon = rect.GetGameObject().AddComponent<Modules::VibroService::VibroIcon>();
    icon._crossed = crossed;
    icon._color = color;
    icon._background = background;
    rect.GetGameObject().SetActive(true);
    return icon;
}

TEST(VibroIconPicture, APhoneWithMarksAndTheSamePhoneCrossedOut) {
    const Engine::Render::ScreenSize size{480, 240};
    auto gpu = Engine::Render::Testing::MakeGpu(size);
    QUORVEL_REQUIRE_GPU(gpu);
    Engine::Scene::Runtime rt;
    Engine::Ui::EventSystem ui{rt};
    ui.SetScreenSize({static_cast<float>(size.Width), static_cast<float>(size.Height)});
    Engine::Ui::RectTransform& canvas = Engine::Ui::CreateUiObject(rt, "Canvas");
    canvas.GetGameObject().AddComponent<Engine::Ui::Canvas>();
    Icon(rt, canvas.GetTransform(), 0, false, White, Teal);
    Icon(rt, canvas.GetTransform(), Side, true, Slate, Grey);

    Engine::Render::SceneRenderer scene(*gpu.Render, *gpu.Platform, rt);
    ImageOverlay overlay(ui);
    scene.AddOverlay(overlay);
    // Runs after the overlay is attached, so that the frames drawn before the capture contain the
    // icons.
    rt.Tick(1.0 / 60.0);
    rt.Tick(1.0 / 60.0);
    const auto path = Engine::Render::Testing::OutputPath("vibro_icons.png");
    std::string error;
    ASSERT_TRUE(gpu.Render->SaveScreenshot(path, &error)) << error;
    std::cout << "icon picture: " << path.string() << "\n";
    const Engine::Render::Image frame = gpu.Render->ReadFrame();
    scene.RemoveOverlay(overlay);

    // Fractions of an icon, y up; the frame's rows run top first.
    auto at = [&](int icon, Vector2 f) {
        // The icon index shifts x by whole icons and y is flipped to a row. The middle of icon 1
        // is x = 1.5 * 240 = 360 and y = 120, which reads row 240 - 1 - 120 = 119.
        return frame.At(static_cast<int>((static_cast<float>(icon) + f.x) * Side),
                        frame.Height - 1 - static_cast<int>(f.y * Side));
    };
    // Both icons are sampled at the same fractions, so one entry holds the expectation for the
    // plain and the crossed version. What is only the label printed on failure.
    struct Probe {
        const char* What;
        Vector2 Where;
        bool OnSlash; // the slash runs from (0.2, 0.8) to (0.8, 0.2)
        bool Drawn;   // the icon colour when not crossed out
    };
    // Points on the slash satisfy x + y = 1, as (0.3, 0.7) and (0.5, 0.5) do. Both are background
    // on the plain icon, so only the slash can colour them on the crossed one.
    const Probe probes[] = {
        {"the phone's left edge", {0.38f, 0.4f}, false, true},
        {"the phone's screen", {0.5f, 0.65f}, false, false},
        {"the inner mark on the right", {0.745f, 0.5f}, false, true},
        {"the outer mark on the left", {0.145f, 0.5f}, false, true},
        {"between the marks", {0.2f, 0.5f}, false, false},
        {"the corner", {0.08f, 0.92f}, false, false},
        {"the slash above the phone", {0.3f, 0.7f}, true, false},
        {"the slash over the screen", {0.5f, 0.5f}, true, false},
    };
    for (const Probe& p : probes) {
        EXPECT_LT(Distance(at(0, p.Where), p.Drawn ? White : Teal), 0.1f) << "on: " << p.What;
        // The or binds tighter than the conditional: a point is slate if it belongs to the phone,
        // the marks or the slash, and grey otherwise. At (0.5, 0.5) the plain icon must be teal
        // and the crossed one slate.
        EXPECT_LT(Distance(at(1, p.Where), p.Drawn || p.OnSlash ? Slate : Grey), 0.1f) << "off: " << p.What;
    }
}

} // namespace
