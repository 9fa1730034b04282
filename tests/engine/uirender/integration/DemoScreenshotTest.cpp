// The demo scene's screenshot, written offscreen at the default window size and a portrait phone
// size into <build>/render-test/, then read back and checked where a headless copy of the same
// document lays out its UI and the main camera projects its tiles and its label.

#include <gtest/gtest.h>

#include <iostream>

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/platform/ScreenSize.h"
#include "engine/scene/DocumentStore.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/uirender/DocumentScreenshot.h"
#include "tests/engine/render/integration/GpuFixture.h"
#include "tests/engine/uirender/integration/Pixels.h"

namespace Engine::UiRender {
namespace {

using Core::Vector2;
using Core::Vector3;
using Render::Color;
using namespace Testing;

const std::filesystem::path Assets = std::filesystem::path(QUORVEL_SOURCE_DIR) / "assets";
const char* const DemoScene = "demo/demo_scene.json";
// The demo's own colours (see the document).
const Color Ink{0.17f, 0.2f, 0.25f, 1};
const Color UpgradeGreen{0.25f, 0.71f, 0.35f, 1};
const Color StorageFill{0.48f, 0.83f, 0.54f, 1};

// The document loaded headless at the picture's size: where things are, without a GPU.
struct Layout {
    Scene::Runtime Runtime;
    Scene::DocumentStore Store{Runtime, Assets};
    Camera::Screen Screen;
    Ui::EventSystem Events{Runtime};

    explicit Layout(Platform::ScreenSize size) : Screen(Runtime, size.Width, size.Height) {
        RegisterScreenshotTypes(Runtime.Types());
        Events.SetScreenSize({static_cast<float>(size.Width), static_cast<float>(size.Height)});
        auto loaded = Store.LoadSceneInto(DemoScene, Runtime.ActiveScene());
        EXPECT_TRUE(loaded) << Scene::ProblemText(loaded.Problems());
        Runtime.Tick(1.0 / 60.0);
    }

    Ui::Rect Rect(const char* name) {
        const Scene::GameObject* object = Runtime.Find(name);
        EXPECT_NE(object, nullptr) << name;
        if (object == nullptr) return {};
        return object->GetComponent<Ui::RectTransform>()->ScreenRect().value_or(Ui::Rect{});
    }

    Vector2 Project(Vector3 world) const {
        const Vector3 p = Camera::Camera::Main(Runtime)->WorldToScreenPoint(world);
        return {p.x, p.y};
    }

    // The screen bounds of a world-space element.
    Ui::Rect WorldRect(const char* name) {
        const auto corners = Runtime.Find(name)->GetComponent<Ui::RectTransform>()->WorldCorners();
        Vector2 min = Project(corners[0]);
        Vector2 max = min;
        for (const Vector3& corner : corners) {
            const Vector2 p = Project(corner);
            min = {std::min(min.x, p.x), std::min(min.y, p.y)};
            max = {std::max(max.x, p.x), std::max(max.y, p.y)};
        }
        return Ui::Rect::FromMinMax(min, max);
    }
};

class DemoScreenshot : public ::testing::TestWithParam<Platform::ScreenSize> {};

TEST_P(DemoScreenshot, ShowsWaterTilesTheHudAndTheLabelWhereTheyBelong) {
    const Platform::ScreenSize size = GetParam();
    const std::filesystem::path png = Render::Testing::OutputPath("demo_" + Platform::ToString(size) + ".png");
    std::filesystem::remove(png);
    std::string error;
    const int result = RenderDocumentScreenshot(Assets, DemoScene, size.Width, size.Height, 30, png, error);
    if (result == ScreenshotNoGraphics) GTEST_SKIP() << error;
    ASSERT_EQ(result, ScreenshotWritten) << error;
    std::cout << "demo picture: " << png.string() << "\n";
    auto image = Render::LoadImage(png);
    ASSERT_TRUE(image.Loaded) << image.Error;
    const Render::Image& frame = *image.Loaded;
    ASSERT_EQ(frame.Width, size.Width);
    ASSERT_EQ(frame.Height, size.Height);
    EXPECT_GT(DistinctColours(frame), 60u) << "not blank";

    Layout layout(size);
    const float w = static_cast<float>(size.Width);
    const float h = static_cast<float>(size.Height);

    // Open water at the bottom corners.
    for (Vector2 at : {Vector2{w * 0.04f, h * 0.03f}, Vector2{w * 0.96f, h * 0.03f}}) {
        const Color c = Average(frame, at);
        EXPECT_TRUE(IsTurquoise(c)) << "water at " << at.x << "," << at.y << ": " << c.r << " " << c.g << " " << c.b;
    }
    // The grass top of the front right ground tile.
    const Vector2 grass = layout.Project({1.6f, 0.7f, 1.8f});
    const Color tile = Average(frame, grass);
    EXPECT_TRUE(IsGrass(tile)) << "grass at " << grass.x << "," << grass.y << ": " << tile.r << " " << tile.g << " "
                               << tile.b;

    // The HUD: the white money panel with dark numbers, the green button, the storage bar filled to 65 %.
    const Ui::Rect money = layout.Rect("MoneyPanel");
    EXPECT_LT(Distance(Average(frame, {money.X + money.Width * 0.93f, money.Center().y}), Color::White()), 0.06f);
    EXPECT_GT(CountNear(frame, layout.Rect("MoneyText"), Ink, 0.1f), static_cast<int>(money.Height * money.Height * 0.1f))
        << "the money's digits";
    const Ui::Rect upgrade = layout.Rect("UpgradeButton");
    EXPECT_LT(Distance(Average(frame, {upgrade.X + upgrade.Width * 0.08f, upgrade.Center().y}), UpgradeGreen), 0.04f);
    EXPECT_GT(CountNear(frame, upgrade, Color::White(), 0.1f), static_cast<int>(upgrade.Height * upgrade.Height * 0.1f))
        << "the button's label";
    const Ui::Rect storage = layout.Rect("StorageBar");
    EXPECT_LT(Distance(Average(frame, {storage.X + storage.Width * 0.12f, storage.Center().y}), StorageFill), 0.04f);
    EXPECT_GT(Distance(Average(frame, {storage.X + storage.Width * 0.9f, storage.Center().y}), StorageFill), 0.2f)
        << "the unfilled part";

    // The world-space price label: its white panel and the dark digits of its price.
    const Ui::Rect label = layout.WorldRect("PriceLabel");
    ASSERT_GT(label.Width, 10.0f);
    EXPECT_LT(Distance(Average(frame, {label.X + label.Width * 0.93f, label.Center().y}, 1), Color::White()), 0.08f);
    const Ui::Rect price = layout.WorldRect("PriceText");
    EXPECT_GT(CountNear(frame, price, Ink, 0.12f), static_cast<int>(label.Height * label.Height * 0.07f))
        << "the price's digits";
}

INSTANTIATE_TEST_SUITE_P(Sizes, DemoScreenshot, ::testing::Values(Platform::ScreenSize{1280, 720},
                                                                  Platform::ScreenSize{1080, 2340}),
                         [](const auto& param) { return Platform::ToString(param.param); });

} // namespace
} // namespace Engine::UiRender
