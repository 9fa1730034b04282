// The screenshot entry point's refusals (found before any GL context is made) and the shipped demo
// scene loaded headless: it has everything its picture is meant to show.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/DocumentStore.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/uirender/DocumentScreenshot.h"
#include "engine/uirender/WaterSurface.h"

namespace Engine::UiRender {
namespace {

// Rooted at the source directory, so the test finds the shipped assets from whatever directory it
// is run in.
const std::filesystem::path Assets = std::filesystem::path(QUORVEL_SOURCE_DIR) / "assets";

TEST(RenderDocumentScreenshot, RefusesBadArgumentsAndBrokenDocumentsWithAMessage) {
    const std::filesystem::path png = std::filesystem::path(QUORVEL_BINARY_DIR) / "never_written.png";
    // A picture left by an earlier run would make the check for its absence below fail.
    std::filesystem::remove(png);
    struct Case {
        const char* Scene;
        int Width, Height, Frames;
        const char* Message;
    };
    // Each case has one bad argument and is otherwise valid, so the refusal can only come from
    // that argument. The message is a fragment that the error has to contain, not its full text.
    const Case cases[] = {
        {"demo/demo_scene.json", 0, 720, 1, "the size must be 1"},
        {"demo/demo_scene.json", 1280, 20000, 1, "found 1280x20000"},
        {"demo/demo_scene.json", 1280, 720, 0, "at least 1 frame"},
        {"demo/missing.json", 64, 64, 1, "missing.json"},
        {"../outside.json", 64, 64, 1, "outside.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        // Declared inside the loop, so text from one case cannot satisfy the check of the next.
        std::string error;
        EXPECT_EQ(RenderDocumentScreenshot(Assets, c.Scene, c.Width, c.Height, c.Frames, png, error),
                  ScreenshotFailed);
        EXPECT_NE(error.find(c.Message), std::string::npos) << error;
    }
    EXPECT_FALSE(std::filesystem::exists(png));

    // A document with a bad field: the file, the JSON pointer and what was wrong.
    const std::filesystem::path folder = std::filesystem::path(QUORVEL_BINARY_DIR) / "uirender-test-assets";
    std::filesystem::create_directories(folder);
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before the renderer reads it.
    std::ofstream(folder / "bad.json")
        << R"({"type": "Scene", "objects": [{"components": [{"type": "WaterSurface", "Level": "high"}]}]})";
    std::string error;
    EXPECT_EQ(RenderDocumentScreenshot(folder, "bad.json", 64, 64, 1, png, error), ScreenshotFailed);
    // The indices in the pointer count from zero: the first component of the first object.
    EXPECT_NE(error.find("bad.json: /objects/0/components/0/Level"), std::string::npos) << error;
}

// The demo scene as the screenshot mode loads it, without a GPU.
struct DemoScene {
    // Declared first because the store, the screen and the event system are all constructed from
    // it, and destroyed after them.
    Scene::Runtime Runtime;
    Scene::DocumentStore Store{Runtime, Assets};
    Camera::Screen Screen{Runtime, 1280, 720};
    Ui::EventSystem Events{Runtime};

    DemoScene() {
        // The types have to be registered before the load, which creates components from the type
        // names in the document.
        RegisterScreenshotTypes(Runtime.Types());
        // The same size as Screen above, so that the camera and the UI work with one picture size.
        Events.SetScreenSize({1280, 720});
        auto loaded = Store.LoadSceneInto("demo/demo_scene.json", Runtime.ActiveScene());
        // A constructor cannot use ASSERT, which returns from the function, so a failed load is
        // reported here and the test body still runs.
        EXPECT_TRUE(loaded) << Scene::ProblemText(loaded.Problems());
        Runtime.Tick(1.0 / 60.0);
    }
};

TEST(DemoScene, HasWaterTilesACharacterALabelAndAHudWithAButtonAndASlider) {
    DemoScene demo;
    Scene::Runtime& runtime = demo.Runtime;

    const Camera::Camera* camera = Camera::Camera::Main(runtime);
    ASSERT_NE(camera, nullptr);
    EXPECT_LE(camera->FieldOfView, 35.0f) << "a narrow view";
    const Core::Vector3 forward = camera->GetTransform().Rotation() * Core::Vector3::Forward();
    // Forward has length one, so its negated y is the sine of the downward angle: a y of -0.766
    // gives 50 degrees. Angles from 47 to 53 pass.
    EXPECT_NEAR(std::asin(-forward.y) * 180.0f / 3.14159265f, 50.0f, 3.0f) << "about 50 degrees down";

    const auto water = runtime.FindObjectsOfType<WaterSurface>();
    // Has to stop the test on a mismatch, since the next lines index the first element.
    ASSERT_EQ(water.size(), 1u);
    EXPECT_GE(water[0]->Layers.size(), 2u) << "animated";
    EXPECT_EQ(water[0]->Desc().Shores.size(), 3u) << "foam around the ground tiles";

    EXPECT_GE(runtime.FindObjectsOfType<Render::ModelRenderer>().size(), 4u);
    ASSERT_NE(runtime.Find("Player"), nullptr);
    const auto* player = runtime.Find("Player")->GetComponent<Render::ModelRenderer>();
    ASSERT_NE(player, nullptr);
    // The flags gather over all parts, so the order of the parts does not matter. One part cannot
    // set both, as it has a single mesh kind. The limits accept a tint such as (1, 0.8, 0.2) and
    // reject white, whose blue is too high.
    bool sphere = false, ring = false;
    for (const Render::ModelPart& part : player->Parts) {
        sphere = sphere || part.Mesh == Render::MeshKind::Sphere;
        ring = ring || (part.Mesh == Render::MeshKind::Cylinder && part.Tint.r > 0.9f && part.Tint.g > 0.7f &&
                        part.Tint.b < 0.4f);
    }
    EXPECT_TRUE(sphere && ring) << "a sphere in a yellow ring";

    // Every graphic is drawn: one world-space label (panel, coin, price) and the HUD.
    std::vector<Ui::UiDrawItem> items;
    Ui::BuildDrawList(demo.Events, items);
    int world = 0;
    // The comparison adds one for each world-space item and zero for the others.
    for (const Ui::UiDrawItem& item : items)
        world += item.Mode == Ui::RenderMode::WorldSpace;
    EXPECT_EQ(world, 3);
    EXPECT_EQ(items.front().Mode, Ui::RenderMode::WorldSpace) << "world canvases draw under the HUD";
    ASSERT_NE(runtime.Find("UpgradeButton"), nullptr);
    EXPECT_NE(runtime.Find("UpgradeButton")->GetComponent<Ui::Button>(), nullptr);
    ASSERT_NE(runtime.Find("StorageBar"), nullptr);
    const auto* slider = runtime.Find("StorageBar")->GetComponent<Ui::Slider>();
    ASSERT_NE(slider, nullptr);
    // The screenshot test depends on this value too: it expects the fill colour at 12 % of the
    // bar's width and a different one at 90 %, so 0.65 has to lie between them.
    EXPECT_FLOAT_EQ(slider->Value(), 0.65f);
    // True only when the slider's reference to its fill element is set after loading.
    EXPECT_TRUE(slider->FillRect);
    EXPECT_EQ(runtime.Find("PriceText")->GetComponent<Ui::Text>()->GetText(), "25");
}

} // namespace
} // namespace Engine::UiRender
