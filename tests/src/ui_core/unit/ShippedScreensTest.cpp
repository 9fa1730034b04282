// The game's own screen documents (assets/screens): they load clean, and the gameplay and menu
// screens switch through real taps on their buttons.

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/scene/DocumentStore.h"
#include "engine/ui/UiTestDriver.h"
#include "src/ui_core/ScreensReport.h"
#include "tests/src/ui_core/unit/ScreensTestSupport.h"

namespace {

using namespace ScreensTest;
using Engine::Core::Vector3;

// Loads the screen documents that ship with the game and plays through them as a user would. The
// first test checks the documents one by one without showing them. The others use ShippedUi, which
// instantiates the screens root, starts an ECS root with the provider found on it, and then
// advances frames of 1/60 s. A ShowScreenTag entity opens the gameplay screen, taps do the further
// switching, and the tests compare positions and scales once enough frames have passed for the
// moves to finish.
TEST(ShippedScreens, EveryScreenDocumentLoadsClean) {
    Engine::Scene::Runtime runtime;
    Engine::Scene::DocumentStore store(runtime, ShippedAssets());
    // Registration precedes the first check so that the store can resolve the component types the
    // documents use.
    RegisterTestTypes(runtime.Types(), store.ConfigTypes());
    int documents = 0;
    for (const auto& file : std::filesystem::directory_iterator(ShippedAssets() + "/screens")) {
        if (file.path().extension() != ".json") continue;
        // The store takes paths relative to its asset folder, so the folder prefix from the
        // directory walk is dropped.
        const std::string path = "screens/" + file.path().filename().string();
        // A non-fatal check, so one run lists the problems of all broken documents.
        EXPECT_EQ(Engine::Scene::ProblemText(store.Check(path)), "") << path;
        ++documents;
    }
    // Without a lower bound, an empty folder would pass because the loop had nothing to check.
    EXPECT_GE(documents, 5);
}

// The shipped screens root (screens/ui_root.json) in a runtime with the ECS root listing its provider.
class ShippedUi {
public:
    explicit ShippedUi(Engine::Ui::SafeAreaInset inset = {}) : Store(Runtime, ShippedAssets()) {
        Ui.SetScreenSize({1080.0f, 1920.0f});
        Ui.SetSafeAreaInset(inset);
        RegisterTestTypes(Runtime.Types(), Store.ConfigTypes());
        // Buttons in the documents are bound to actions by name, so the actions are registered
        // before the root is loaded and instantiated.
        Modules::UICore::RegisterUICoreActions(Ui.Actions());
        Modules::Quorvel::UI::RegisterUIActions(Ui.Actions());
        auto prefab = Store.Load<Engine::Scene::GameObject>("screens/ui_root.json");
        EXPECT_TRUE(prefab.Ok()) << Engine::Scene::ProblemText(prefab.Problems());
        Engine::Scene::GameObject& root = Runtime.Instantiate(*prefab.Value());
        Engine::Scene::GameObject& ecs = Runtime.CreateObject("Ecs");
        // The ECS root starts when its object is enabled, so it stays off until the provider list
        // is filled.
        ecs.SetActive(false);
        auto& startup = ecs.AddComponent<Modules::RootEcs::EcsStartup>();
        startup._systemProviders = {
            Modules::RootEcs::ProviderEntry(root.GetComponent<Modules::UICore::UICoreSystemsProvider>())};
        ecs.SetActive(true);
        // Read only after the root was enabled, because the world belongs to the running startup.
        TheWorld = startup.GetWorld();
        Root = &root.GetTransform();
    }
    void Ticks(int frames) {
        for (int i = 0; i < frames; ++i)
            Runtime.Tick(Frame);
    }
    void Tap(const char* name) {
        // A fatal failure in a helper leaves only the helper: the ticks below are skipped, but the
        // calling test goes on.
        ASSERT_TRUE(Driver.Tap(name)) << name;
        Ticks(2); // down, then up and click (the request is handled in the same frame)
    }
    Engine::Scene::Transform& Find(const char* path) {
        Engine::Scene::Transform* found = Root->Find(path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    std::string Screens() {
        std::string out;
        for (const auto& s : Modules::UICore::CollectScreens(*TheWorld)) {
            if (!out.empty()) out += ' ';
            out += std::to_string(s.Layer);
            out += ':';
            out += std::to_string(s.ID);
            out += s.Active ? '+' : '-';
        }
        return out;
    }

    // Declared first because Ui and Store are constructed from it, and Driver in turn from Ui;
    // members are built in this order and destroyed in reverse.
    Engine::Scene::Runtime Runtime;
    Engine::Ui::EventSystem Ui{Runtime};
    Engine::Scene::DocumentStore Store;
    Engine::Ui::UiTestDriver Driver{Ui};
    Engine::Scene::Transform* Root = nullptr;
    World* TheWorld = nullptr;
};

TEST(ShippedScreens, TheGameplayScreenSlidesInAndTheMenuOpensAndClosesOnTaps) {
    ShippedUi ui;
    ASSERT_NE(ui.TheWorld, nullptr);
    ui.TheWorld->NewEntity().Get<Modules::UICore::ShowScreenTag>() = {0, 0};
    ui.Ticks(1);
    ASSERT_EQ(ui.Screens(), "0:0+");
    Engine::Scene::Transform& content = ui.Find("GameplayScreen/SafeArea/Content");
    EXPECT_LT(content.Position().y, 960.0f) << "still on its way up from below the screen";
    ui.Ticks(30); // 0.5 s > 0.35 s
    // The content comes to rest at the centre of the 1080 x 1920 screen: 540, 960.
    EXPECT_NEAR(content.Position().x, 540.0f, 0.01f);
    EXPECT_NEAR(content.Position().y, 960.0f, 0.01f);

    ui.Tap("MenuButton");
    // The active flags flip with the request, while the gameplay content is still sliding out and
    // the menu still opening.
    EXPECT_EQ(ui.Screens(), "0:0- 0:1+");
    auto* animator = ui.Find("MenuScreen").GetComponent<Engine::Anim::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->Enabled());
    ui.Ticks(30);
    EXPECT_NEAR(content.Position().y, -1360.0f, 0.01f) << "the gameplay content went down and out";
    // The animator is on only while the menu opens; after 0.5 s the panel has reached full scale
    // and the animator is off again.
    EXPECT_FALSE(animator->Enabled());
    EXPECT_FLOAT_EQ(ui.Find("MenuScreen/Panel").LocalScale().x, 1.0f);
    // The hidden gameplay screen still has a position for its button, so the test can show that it
    // moved out of reach below y = 0.
    const auto menuButton = ui.Driver.ScreenPoint("MenuButton");
    ASSERT_TRUE(menuButton.has_value());
    EXPECT_LT(menuButton->y, 0.0f) << "below the screen with the gameplay content";

    ui.Tap("ResumeButton");
    EXPECT_EQ(ui.Screens(), "0:0+ 0:1-");
    ui.Ticks(30);
    EXPECT_NEAR(content.Position().y, 960.0f, 0.01f);
    EXPECT_FALSE(ui.Find("MenuScreen").GetComponent<Engine::Ui::Canvas>()->Enabled());
    EXPECT_EQ(ui.Driver.Find("ResumeButton"), nullptr) << "its canvas is switched off";
    // The closed menu is left at the small scale; its objects remain in the scene, so Find still
    // reaches them.
    EXPECT_FLOAT_EQ(ui.Find("MenuScreen/Panel").LocalScale().x, 0.6f);
}

TEST(ShippedScreens, TheMenuOpensWhileGameTimeIsPaused) {
    ShippedUi ui;
    ui.TheWorld->NewEntity().Get<Modules::UICore::ShowScreenTag>() = {0, 0};
    // Lets the slide-in finish first, so the 960 checked during the pause is the resting position
    // and not a point on the way.
    ui.Ticks(30);
    ui.Runtime.GetClock().SetTimeScale(0.0f);
    ui.Tap("MenuButton");
    ui.Ticks(30);
    EXPECT_FLOAT_EQ(ui.Find("MenuScreen/Panel").LocalScale().x, 1.0f) << "the menu animates in real time";
    EXPECT_NEAR(ui.Find("GameplayScreen/SafeArea/Content").Position().y, 960.0f, 0.01f)
        << "the gameplay move follows game time and waits";
    // With game time running again the waiting move carries on to its end without a second tap.
    ui.Runtime.GetClock().SetTimeScale(1.0f);
    ui.Ticks(30);
    EXPECT_NEAR(ui.Find("GameplayScreen/SafeArea/Content").Position().y, -1360.0f, 0.01f);
}

TEST(ShippedScreens, TheGameplayContentStaysInsideTheSafeArea) {
    ShippedUi ui({.Left = 30.0f, .Bottom = 60.0f, .Right = 30.0f, .Top = 120.0f});
    ui.TheWorld->NewEntity().Get<Modules::UICore::ShowScreenTag>() = {0, 0};
    // The bar moves with the sliding content, so its rectangle is measured only after the 0.35 s
    // slide is over.
    ui.Ticks(30);
    const auto topBar = ui.Find("GameplayScreen/SafeArea/Content/TopBar")
                            .GetComponent<Engine::Ui::RectTransform>()
                            ->ScreenRect();
    ASSERT_TRUE(topBar.has_value());
    EXPECT_NEAR(topBar->Max().y, 1920.0f - 120.0f - 24.0f, 0.5f) << "24 units below the top of the safe area";
    // Expected edges with these insets: left 30 + 24 = 54, right 1080 - 30 - 24 = 1026, top 1920 -
    // 120 - 24 = 1776.
    EXPECT_NEAR(topBar->Min().x, 30.0f + 24.0f, 0.5f);
    EXPECT_NEAR(topBar->Max().x, 1080.0f - 30.0f - 24.0f, 0.5f);
}

} // namespace
