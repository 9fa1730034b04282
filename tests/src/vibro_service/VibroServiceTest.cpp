/*
 * Checks an on/off setting from its stored integer up to the button that toggles it. VibroSettings
 * loads "vibro_enabled" from a prefs store, writes changes back and mirrors the state in a static
 * flag. That flag outlives a test, so tests that depend on its start value set it themselves. The
 * installer binds loaded settings into a container, and the button gets its settings by way of the
 * application container, which is why the button tests make the container first. The scene is then
 * driven by simulated taps and runtime ticks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/prefs/PlatformPrefs.h"
#include "engine/scene/DocumentStore.h"
#include "engine/scene/Runtime.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTestDriver.h"
#include "src/container/Container.h"
#include "src/container/MonoContainer.h"
#include "src/vibro_service/VibroServiceTypes.h"
#include "src/vibro_service/VibroSettings.h"
#include "src/vibro_service/VibroSettingsInstaller.h"
#include "src/vibro_service/VibroSwitchButton.h"

namespace {

using Engine::Core::Vector3;
using Engine::Prefs::PlatformPrefs;
using Modules::VibroService::VibroSettings;
using Modules::VibroService::VibroSwitchButton;

// A new folder each time: a store that is not a file in the folder (the browser's localStorage,
// named after the folder's path) is not emptied by deleting it.
std::filesystem::path TempFolder(const std::string& name) {
    static int serial = 0;
    // The process id keeps parallel runs apart, the serial keeps calls within one process apart.
    auto folder = std::filesystem::temp_directory_path() /
                  (name + "_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    // An earlier process with the same id may have left a folder behind.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// One stored value and the state it must load as; nullopt means that the key was not written.
struct StoredCase {
    std::optional<int> Stored;
    bool Enabled;
};

class VibroSettingsLoadTest : public ::testing::TestWithParam<StoredCase> {};

TEST_P(VibroSettingsLoadTest, OneIsOnAbsentIsOnAnythingElseIsOff) {
    PlatformPrefs prefs({});
    if (GetParam().Stored) prefs.SetInt("vibro_enabled", *GetParam().Stored);
    // Set to the opposite of the expected state, so the check of the static flag passes only if
    // loading changed it.
    VibroSettings::SetVibroEnabled(!GetParam().Enabled);

    VibroSettings settings(prefs);

    EXPECT_EQ(settings.Enabled(), GetParam().Enabled);
    EXPECT_EQ(VibroSettings::VibroEnabled(), GetParam().Enabled);
    EXPECT_EQ(prefs.HasKey("vibro_enabled"), GetParam().Stored.has_value()) << "loading never writes";
}

// 2 and -1 rule out a "non-zero is on" reading: only 1 or an absent key turns the setting on.
INSTANTIATE_TEST_SUITE_P(StoredValues, VibroSettingsLoadTest,
                         ::testing::Values(StoredCase{std::nullopt, true}, StoredCase{1, true},
                                           StoredCase{0, false}, StoredCase{2, false},
                                           StoredCase{-1, false}));

TEST(VibroSettingsTest, ToggledValuesAreCommittedAtOnceAndSurviveAReopen) {
    const auto folder = TempFolder("vibro_settings");
    {
        PlatformPrefs prefs(folder);
        VibroSettings settings(prefs);
        settings.SetVibro(false);
        EXPECT_FALSE(VibroSettings::VibroEnabled());
        // The default -5 is neither on nor off, so a key that was not written cannot pass for a
        // stored 0.
        EXPECT_EQ(prefs.GetInt("vibro_enabled", -5), 0);
        // Flushed at once: a second connection to the file sees it before this one closes.
        PlatformPrefs reader(folder);
        EXPECT_EQ(reader.GetInt("vibro_enabled", -5), 0);
    }
    {
        PlatformPrefs prefs(folder);
        VibroSettings settings(prefs);
        EXPECT_FALSE(settings.Enabled());
        // Starting from off, three toggles give on, off, on. Each one reads the static flag, so
        // SetVibro has to update it every time for the last stored value to be 1.
        settings.SetVibro(!VibroSettings::VibroEnabled());
        settings.SetVibro(!VibroSettings::VibroEnabled());
        settings.SetVibro(!VibroSettings::VibroEnabled());
        EXPECT_EQ(prefs.GetInt("vibro_enabled", -5), 1);
    }
    // Opened after the second store has closed, so the value has to come from what that store left
    // behind.
    PlatformPrefs prefs(folder);
    EXPECT_EQ(prefs.GetInt("vibro_enabled", -5), 1);
    std::filesystem::remove_all(folder);
}

TEST(VibroSettingsInstallerTest, BindsLoadedSettingsOrRefusesWithoutAStore) {
    PlatformPrefs prefs({});
    // The stored value and the static flag disagree, so both checks for false below show that
    // installing loads from the store.
    prefs.SetInt("vibro_enabled", 0);
    VibroSettings::SetVibroEnabled(true);

    Modules::Container::Container withStore;
    // Bound as the interface, since IPrefs is the type the installer asks the container for.
    withStore.Bind(static_cast<Engine::Prefs::IPrefs&>(prefs));
    Modules::VibroService::VibroSettingsInstaller().Install(withStore);
    VibroSettings* bound = nullptr;
    ASSERT_TRUE(withStore.SafeGetComponent(bound));
    EXPECT_FALSE(bound->Enabled());
    EXPECT_FALSE(VibroSettings::VibroEnabled());

    Modules::Container::Container empty;
    // Caught by hand instead of with EXPECT_THROW, because the text of the exception is compared
    // too.
    try {
        Modules::VibroService::VibroSettingsInstaller().Install(empty);
        FAIL() << "expected InjectorException";
    } catch (const Modules::Container::InjectorException& error) {
        EXPECT_STREQ(error.what(), "Engine::Prefs::IPrefs is not at container");
    }
}

// The start scene's application container with the installer listed, a canvas with the switch and
// its two views, the tween engine, and the store as the runtime's IPrefs service.
struct VibroSwitchButtonTest : ::testing::Test {
    // The order of these members matters: the event system and the tween engine are built from the
    // runtime, the prefs from the folder and the driver from the event system. They are destroyed
    // in reverse order.
    std::filesystem::path folder = TempFolder("vibro_button");
    Engine::Scene::Runtime runtime;
    Engine::Ui::EventSystem ui{runtime};
    Engine::Tween::TweenEngine tweens{runtime};
    std::unique_ptr<PlatformPrefs> prefs = std::make_unique<PlatformPrefs>(folder / "data");
    std::unique_ptr<Engine::Scene::DocumentStore> store;
    Engine::Ui::UiTestDriver driver{ui};
    // Null until MakeButton fills them; the runtime owns the objects they point to.
    VibroSwitchButton* button = nullptr;
    Engine::Scene::GameObject* on = nullptr;
    Engine::Scene::GameObject* off = nullptr;

    void SetUp() override {
        ui.SetScreenSize({1000, 2000});
        // The runtime gets a plain pointer, the fixture keeps the ownership.
        runtime.Services().Set<Engine::Prefs::IPrefs>(prefs.get());
        std::ofstream(folder / "vibro.json") << R"({"type": "VibroSettingsInstaller"})";
        store = std::make_unique<Engine::Scene::DocumentStore>(runtime, folder);
        Modules::VibroService::RegisterVibroServiceTypes(runtime.Types(), store->ConfigTypes());
    }
    void TearDown() override {
        // The prefs are declared after the runtime and so destroyed before it; without this reset
        // the runtime would be left with a dangling service pointer.
        runtime.Services().Set<Engine::Prefs::IPrefs>(nullptr);
        store.reset();
        std::filesystem::remove_all(folder);
    }

    void MakeAppContainer() {
        auto installer = store->Load<Modules::Container::ASOInstaller>("vibro.json");
        ASSERT_TRUE(installer) << Engine::Scene::ProblemText(installer.Problems());
        Engine::Scene::GameObject& object = runtime.CreateObject("App");
        // Kept inactive until the installer list is filled, so the container finds the list when
        // it is activated.
        object.SetActive(false);
        object.AddComponent<Modules::Container::AppContainer>()._soInstallers = {installer.Value()};
        object.SetActive(true);
    }
    void MakeButton() {
        auto& canvas = Engine::Ui::CreateUiObject(runtime, "Canvas");
        canvas.GetGameObject().AddComponent<Engine::Ui::Canvas>();
        canvas.GetGameObject().AddComponent<Engine::Ui::GraphicRaycaster>();
        auto& rect = Engine::Ui::CreateUiObject(runtime, "VibroSwitch", &canvas.GetTransform());
        rect.SetSizeDelta({120, 120});
        Engine::Scene::GameObject& object = rect.GetGameObject();
        // Inactive while the button gets its two views, so that activation already has both to
        // switch between.
        object.SetActive(false);
        object.AddComponent<Engine::Ui::Image>();
        on = &Engine::Ui::CreateUiObject(runtime, "On", &rect.GetTransform()).GetGameObject();
        off = &Engine::Ui::CreateUiObject(runtime, "Off", &rect.GetTransform()).GetGameObject();
        button = &object.AddComponent<VibroSwitchButton>();
        button->_activeView = &on->GetTransform();
        button->_inActiveView = &off->GetTransform();
        object.SetActive(true);
    }
    void Tap() {
        ASSERT_TRUE(driver.Tap("VibroSwitch"));
        // The first frame handles the press and the second one the release.
        runtime.Tick(1.0 / 60.0);
        runtime.Tick(1.0 / 60.0);
    }
};

TEST_F(VibroSwitchButtonTest, APressTogglesPersistsAndSwapsTheViews) {
    MakeAppContainer();
    MakeButton();
    ASSERT_NE(button->Settings(), nullptr);
    EXPECT_TRUE(VibroSettings::VibroEnabled()) << "a fresh install starts on";
    EXPECT_TRUE(on->ActiveSelf());
    EXPECT_FALSE(off->ActiveSelf());
    // Showing the state must not store it; the key appears only with the first press.
    EXPECT_FALSE(prefs->HasKey("vibro_enabled"));

    Tap();
    EXPECT_FALSE(VibroSettings::VibroEnabled());
    EXPECT_FALSE(on->ActiveSelf());
    EXPECT_TRUE(off->ActiveSelf());
    // A second connection to the same path reads the value while the fixture's own store is still
    // open.
    EXPECT_EQ(PlatformPrefs(folder / "data").GetInt("vibro_enabled", -5), 0) << "committed at once";

    Tap();
    EXPECT_TRUE(VibroSettings::VibroEnabled());
    EXPECT_TRUE(on->ActiveSelf());
    EXPECT_EQ(prefs->GetInt("vibro_enabled", -5), 1);
}

TEST_F(VibroSwitchButtonTest, EveryPressRestartsThePopFromItsStart) {
    MakeAppContainer();
    MakeButton();
    Engine::Scene::Transform& transform = button->GetTransform();
    // The driver is used directly because the Tap() helper runs two frames, and the scale is
    // needed after the press frame alone.
    ASSERT_TRUE(driver.Tap("VibroSwitch"));
    runtime.Tick(1.0 / 60.0); // the press; the pop (from 1.1) already advances in the same frame
    const float afterPress = transform.LocalScale().x;
    EXPECT_LT(afterPress, VibroSwitchButton::PopScale);
    // A lower bound close to the start value of 1.1 shows that the pop has advanced by one frame
    // only.
    EXPECT_GT(afterPress, 1.08f);
    runtime.Tick(0.1);
    const float halfway = transform.LocalScale().x;
    EXPECT_LT(halfway, VibroSwitchButton::PopScale);
    EXPECT_GT(halfway, 1.0f);

    ASSERT_TRUE(driver.Tap("VibroSwitch"));
    runtime.Tick(1.0 / 60.0); // (the release of the first tap came with the 0.1 s frame)
    // One frame of the same length from the same start must give the same scale as after the first
    // press.
    EXPECT_FLOAT_EQ(transform.LocalScale().x, afterPress) << "restarted from 1.1, not continued";
    // Had the first pop been left running, two tweens would be active.
    EXPECT_EQ(tweens.ActiveTweenCount(), 1) << "the first pop was killed";
    // Together 0.6 s, enough for the pop to finish and the scale to be back at one.
    runtime.Tick(0.3);
    runtime.Tick(0.3);
    EXPECT_TRUE(Vector3::Approximately(transform.LocalScale(), Vector3::One()));
}

TEST_F(VibroSwitchButtonTest, WithoutAnApplicationContainerItSaysSoAndPressesChangeNothing) {
    // Start from off: a press that still toggled would turn the flag on and be noticed below.
    VibroSettings::SetVibroEnabled(false);
    // The capture has to begin before MakeButton, since the error is logged while the button is
    // being set up.
    Engine::Core::ScopedLogCapture log;
    MakeButton();
    EXPECT_EQ(button->Settings(), nullptr);
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "application container"));
    // Even without settings the views follow the static flag.
    EXPECT_TRUE(off->ActiveSelf());

    Tap();
    EXPECT_FALSE(VibroSettings::VibroEnabled());
    EXPECT_FALSE(prefs->HasKey("vibro_enabled"));
}

} // namespace
