// A canvas with a panel, a button and a slider (and a sprite, and a world-space panel) drawn
// offscreen through the UiOverlay; the pixels are checked where the UI laid the elements out.

#include <gtest/gtest.h>

#include <iostream>

#include "engine/camera/Camera.h"
#include "engine/platform/PlatformService.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/uirender/UiConnection.h"
#include "engine/uirender/UiOverlay.h"
#include "tests/engine/render/integration/GpuFixture.h"
#include "tests/engine/uirender/integration/Pixels.h"

namespace Engine::UiRender {
namespace {

using Core::Vector2;
using Render::Color;
using namespace Testing;

const Color PanelColor = Color::Hex(0xF4F1E8);
const Color ButtonColor = Color::Hex(0x2A9D8F);
const Color TrackColor = Color::Hex(0x264653);
const Color FillColor = Color::Hex(0xF4A261);
const Color WorldColor = Color::Hex(0xD0309F);
const Color Red = Color::Hex(0xFF0000);

Ui::RectTransform& Element(Scene::Runtime& runtime, const char* name, Ui::RectTransform& parent, Vector2 size,
                           Vector2 position = {}, Vector2 anchor = {0.5f, 0.5f}) {
    Ui::RectTransform& rect = Ui::CreateUiObject(runtime, name, &parent.GetTransform());
    rect.SetAnchorMin(anchor);
    rect.SetAnchorMax(anchor);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

Ui::Image& Fill(Ui::RectTransform& rect, Color color, float radius = 0.0f) {
    auto& image = rect.GetGameObject().AddComponent<Ui::Image>();
    image.SetColor(color);
    image.CornerRadius = radius;
    return image;
}

Ui::Rect ScreenRect(const Ui::RectTransform& rect) {
    const std::optional<Ui::Rect> r = rect.ScreenRect();
    EXPECT_TRUE(r);
    return r.value_or(Ui::Rect{});
}

// A point at fractions of a rectangle.
Vector2 Inside(const Ui::Rect& r, float fx, float fy) {
    return {r.X + r.Width * fx, r.Y + r.Height * fy};
}

TEST(UiOverlayGpu, PanelButtonSliderSpriteAndWorldPanelDrawWhereTheyAreLaidOut) {
    const Platform::ScreenSize size{800, 600};
    auto gpu = Render::Testing::MakeGpu(size);
    QUORVEL_REQUIRE_GPU(gpu);

    // A red sprite in a folder of its own.
    const std::filesystem::path sprites = std::filesystem::path(QUORVEL_BINARY_DIR) / "uirender-gpu-sprites";
    std::filesystem::create_directories(sprites);
    Render::Image red;
    red.Width = red.Height = 16;
    red.Pixels.assign(16 * 16 * 4, 255);
    for (std::size_t i = 0; i < red.Pixels.size(); i += 4)
        red.Pixels[i + 1] = red.Pixels[i + 2] = 0;
    ASSERT_TRUE(Render::WritePng(sprites / "red.png", red));

    Scene::Runtime runtime;
    Platform::PlatformService input(*gpu.Platform, runtime);
    Ui::EventSystem events(runtime);
    auto connection = ConnectUi(events, *gpu.Platform);
    Render::SceneRenderer scene(*gpu.Render, *gpu.Platform, runtime);
    UiOverlay overlay(events, scene, {.SpriteFolder = sprites});

    Scene::GameObject& cameraObject = runtime.CreateObject("Camera");
    cameraObject.SetTag(Camera::Camera::MainCameraTag);
    cameraObject.GetTransform().SetPosition({0, 10, -10});
    cameraObject.GetTransform().SetRotation(Core::Quaternion::Euler(45, 0, 0));
    auto& camera = cameraObject.AddComponent<Camera::Camera>();
    camera.FieldOfView = 40;

    Ui::RectTransform& hud = Ui::CreateUiObject(runtime, "Hud");
    hud.GetGameObject().AddComponent<Ui::Canvas>();
    hud.GetGameObject().AddComponent<Ui::GraphicRaycaster>();
    Ui::RectTransform& panel = Element(runtime, "Panel", hud, {500, 360});
    Fill(panel, PanelColor, 40);
    Ui::RectTransform& button = Element(runtime, "Button", panel, {300, 100}, {0, 60});
    Fill(button, ButtonColor, 24);
    button.GetGameObject().AddComponent<Ui::Button>();
    Ui::RectTransform& label = Element(runtime, "Label", button, {0, 0});
    label.SetAnchorMin({0, 0});
    label.SetAnchorMax({1, 1});
    auto& text = label.GetGameObject().AddComponent<Ui::Text>();
    text.SetText("Play");
    text.FontSize = 56;
    text.Bold = true;
    text.Alignment = Ui::TextAlignment::MiddleCenter;
    text.RaycastTarget = false;
    Ui::RectTransform& track = Element(runtime, "Track", panel, {400, 40}, {0, -80});
    Fill(track, TrackColor, 20);
    Ui::RectTransform& fill = Element(runtime, "Fill", track, {0, 0});
    fill.SetAnchorMin({0, 0}); // the slider sets the x anchors; the fill spans the track's height
    fill.SetAnchorMax({0, 1});
    Fill(fill, FillColor, 20);
    auto& slider = track.GetGameObject().AddComponent<Ui::Slider>();
    slider.FillRect = &fill;
    slider.SetValue(0.3f);
    Ui::RectTransform& coin = Element(runtime, "Coin", panel, {60, 60}, {-50, -50}, {1, 1});
    Fill(coin, Color::White()).Sprite = "red.png";

    // A small world-space panel at the right, facing the camera, clear of the screen panel also on
    // this 4:3 screen (which sees as wide as 16:9 does, so the board sits nearer the middle).
    Ui::RectTransform& board = Ui::CreateUiObject(runtime, "Board");
    board.GetGameObject().AddComponent<Ui::Canvas>().Mode = Ui::RenderMode::WorldSpace;
    board.SetSizeDelta({100, 100});
    board.GetTransform().SetPosition({7.0f, 0, 0});
    board.GetTransform().SetRotation(Core::Quaternion::Euler(45, 0, 0));
    board.GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
    Fill(board, WorldColor);

    runtime.Tick(1.0 / 60.0);
    const std::filesystem::path picture = Render::Testing::OutputPath("uirender_overlay.png");
    ASSERT_TRUE(gpu.Render->SaveScreenshot(picture));
    std::cout << "overlay picture: " << picture.string() << "\n";
    const Render::Image frame = gpu.Render->ReadFrame();
    EXPECT_EQ(overlay.Stats().Items, 7);
    EXPECT_EQ(overlay.Stats().Drawn, 7);

    // The panel, with its corners rounded away.
    const Ui::Rect p = ScreenRect(panel);
    EXPECT_LT(Distance(Average(frame, Inside(p, 0.9f, 0.5f)), PanelColor), 0.03f);
    EXPECT_LT(Distance(At(frame, {p.X + 3, p.Y + p.Height * 0.5f}), PanelColor), 0.03f);
    EXPECT_GT(Distance(At(frame, {p.X + 3, p.Y + 3}), PanelColor), 0.1f) << "a rounded corner";

    // The button: its colour at the sides, its white label in the middle.
    const Ui::Rect b = ScreenRect(button);
    EXPECT_LT(Distance(Average(frame, Inside(b, 0.08f, 0.5f)), ButtonColor), 0.03f);
    const int white = CountNear(frame, b, Color::White(), 0.15f);
    EXPECT_GT(white, 400) << "the label's glyphs";
    EXPECT_EQ(CountNear(frame, {b.X + 4, b.Y + b.Height * 0.3f, b.Width * 0.2f, b.Height * 0.4f}, Color::White(), 0.15f),
              0)
        << "centred: nothing at the left";

    // The slider: filled to 30 %.
    const Ui::Rect t = ScreenRect(track);
    EXPECT_LT(Distance(Average(frame, Inside(t, 0.15f, 0.5f)), FillColor), 0.03f);
    EXPECT_LT(Distance(Average(frame, Inside(t, 0.7f, 0.5f)), TrackColor), 0.03f);

    // The sprite, through the renderer's image loading.
    EXPECT_LT(Distance(Average(frame, ScreenRect(coin).Center()), Red), 0.03f);

    // The world panel where the main camera puts its centre.
    const Core::Vector3 centre = camera.WorldToScreenPoint({7.0f, 0, 0});
    EXPECT_LT(Distance(Average(frame, {centre.x, centre.y}), WorldColor), 0.03f);

    // Held down, the button shows its pressed tint; the slider follows its value.
    events.ScriptPointer({.Pressed = true, .Held = true, .Released = false, .Position = b.Center()});
    slider.SetValue(0.8f);
    runtime.Tick(1.0 / 60.0);
    const Render::Image pressed = gpu.Render->ReadFrame();
    const Ui::Button& control = *button.GetGameObject().GetComponent<Ui::Button>();
    EXPECT_TRUE(control.IsPressed());
    EXPECT_LT(Distance(Average(pressed, Inside(b, 0.08f, 0.5f)), ButtonColor * control.PressedColor), 0.03f);
    EXPECT_LT(Distance(Average(pressed, Inside(t, 0.7f, 0.5f)), FillColor), 0.03f);
}

} // namespace
} // namespace Engine::UiRender
