/*
 * Checks that the sound and music switches keep the settings object, the stored preferences and
 * the audio service in step. The plain test builds SoundSettings by hand over preferences and a
 * recording device, then reopens the same folder to see what was written. The fixture wires a
 * small application instead: services go on the runtime, an installer is loaded from a JSON
 * document, and the App object wakes with it before a button is made. A tap then travels through
 * the UI driver to a button, and its effect is read back from the button, its views, the audio
 * service and the preferences.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

#include "engine/audio/AudioService.h"
#include "engine/audio/RecordingAudioDevice.h"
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
#include "src/container/MonoContainer.h"
#include "src/sound_service/SoundServiceTypes.h"
#include "src/sound_service/SoundSettings.h"
#include "src/sound_service/SoundSwitchButton.h"

namespace {

using Engine::Audio::AudioService;
using Engine::Prefs::PlatformPrefs;
using Modules::SoundService::SoundSettings;
using Modules::SoundService::SoundSwitchButton;
using Modules::SoundService::SoundSwitchKind;

// The process id keeps test processes running at the same time apart. Within one process the same
// name gives the same folder, and each call wipes it, so a name must not be reused while an
// earlier folder is still in use.
std::filesystem::path TempFolder(const std::string& name) {
    auto folder = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// An audio service on a recorder with one effect and one music loop loaded.
std::unique_ptr<AudioService> MakeAudio() {
    auto audio = std::make_unique<AudioService>(std::make_unique<Engine::Audio::RecordingAudioDevice>());
    Engine::Audio::Sound pop;
    Engine::Audio::Sound tune;
    tune.Loop = true;
    tune.Bus = Engine::Audio::Bus::Music;
    audio->Load("pop", pop);
    audio->Load("tune", tune);
    audio->SetMusic("tune");
    return audio;
}

} // namespace

TEST(SoundSettingsTest, StoredSwitchesLoadAndEveryChangeIsSavedAndApplied) {
    struct Case {
        std::optional<int> Stored;
        bool On;
    };
    // A missing value means on, and a stored number means on only when it is 1: the 7 case shows
    // that an unexpected non-zero value counts as off.
    for (const Case c : {Case{std::nullopt, true}, {1, true}, {0, false}, {7, false}}) {
        PlatformPrefs prefs({});
        // Written only when the case has a value, so the first case really runs with both keys
        // absent.
        if (c.Stored) prefs.SetInt("sound_enabled", *c.Stored);
        if (c.Stored) prefs.SetInt("music_enabled", *c.Stored);
        auto audio = MakeAudio();
        SoundSettings settings(prefs, audio.get());
        EXPECT_EQ(settings.SoundEnabled(), c.On);
        EXPECT_EQ(settings.MusicEnabled(), c.On);
        EXPECT_EQ(audio->SoundEnabled(), c.On);
        EXPECT_EQ(audio->MusicEnabled(), c.On);
    }

    // The first preferences object lives in its own scope and is gone before the folder is opened
    // again, so the values read below come from disk and not from memory.
    const auto folder = TempFolder("sound_settings");
    {
        PlatformPrefs prefs(folder);
        auto audio = MakeAudio();
        SoundSettings settings(prefs, audio.get());
        settings.SetSound(false);
        audio->Play("pop");
        EXPECT_EQ(audio->Started().count("pop"), 0u) << "nothing plays while sound is off";
        settings.SetMusic(false);
        EXPECT_FALSE(audio->MusicEnabled());
    }
    PlatformPrefs reopened(folder);
    // The fallback is 1, so a key that was never written would read as 1 and fail; 0 can only come
    // from the saved change.
    EXPECT_EQ(reopened.GetInt("sound_enabled", 1), 0);
    EXPECT_EQ(reopened.GetInt("music_enabled", 1), 0);
    SoundSettings withoutAudio(reopened, nullptr); // a game without sound keeps its switches
    EXPECT_FALSE(withoutAudio.SoundEnabled());
    std::filesystem::remove_all(folder);
}

// The application container with the installer, the runtime's store and audio, and a switch button
// on a canvas with its two views.
struct SoundSwitchButtonTest : ::testing::Test {
    // Declared first because the initializer of prefs below already uses it. Preferences get the
    // "data" subfolder, while the document store is rooted at the folder itself.
    std::filesystem::path folder = TempFolder("sound_button");
    Engine::Scene::Runtime runtime;
    Engine::Ui::EventSystem ui{runtime};
    Engine::Tween::TweenEngine tweens{runtime};
    std::unique_ptr<PlatformPrefs> prefs = std::make_unique<PlatformPrefs>(folder / "data");
    std::unique_ptr<AudioService> audio = MakeAudio();
    std::unique_ptr<Engine::Scene::DocumentStore> store;
    Engine::Ui::UiTestDriver driver{ui};

    // The order matters: services are registered and the installer is loaded before the App object
    // wakes, so both are in place when the container starts. A failed ASSERT here skips the test
    // body, but TearDown still runs.
    void SetUp() override {
        ui.SetScreenSize({1000, 2000});
        runtime.Services().Set<Engine::Prefs::IPrefs>(prefs.get());
        runtime.Services().Set<AudioService>(audio.get());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the store reads the document.
        std::ofstream(folder / "sound.json") << R"({"type": "SoundSettingsInstaller"})";
        store = std::make_unique<Engine::Scene::DocumentStore>(runtime, folder);
        // The document names its type as a string, so the types must be registered before Load can
        // resolve it.
        Modules::SoundService::RegisterSoundServiceTypes(runtime.Types(), store->ConfigTypes());
        auto installer = store->Load<Modules::Container::ASOInstaller>("sound.json");
        ASSERT_TRUE(installer) << Engine::Scene::ProblemText(installer.Problems());
        Engine::Scene::GameObject& app = runtime.CreateObject("App");
        // Kept inactive while the component is added, so that its installer list is filled before
        // it wakes.
        app.SetActive(false);
        app.AddComponent<Modules::Container::AppContainer>()._soInstallers = {installer.Value()};
        app.SetActive(true);
    }
    // Objects go first, while the services and the store they may use still exist; then the
    // service pointers are cleared, the store is released and the folder is deleted. Objects in
    // the persistent scene are handled by a separate loop.
    void TearDown() override {
        for (auto scene : runtime.LoadedScenes())
            for (auto* root : scene.RootGameObjects())
                runtime.DestroyImmediate(*root);
        for (auto* root : runtime.PersistentScene().RootGameObjects())
            runtime.DestroyImmediate(*root);
        // The runtime was given raw pointers to objects owned by this fixture. Members are
        // destroyed in reverse order, so audio and prefs die before runtime, and clearing the
        // pointers keeps it from holding dangling ones.
        runtime.Services().Set<AudioService>(nullptr);
        runtime.Services().Set<Engine::Prefs::IPrefs>(nullptr);
        store.reset();
        std::filesystem::remove_all(folder);
    }

    // Two switches side by side on one canvas, each with its on and off views.
    SoundSwitchButton& MakeButton(const std::string& name, SoundSwitchKind kind, float x) {
        // The first call creates the canvas and later calls reuse it, so both switches share one
        // raycaster.
        if (_canvas == nullptr) {
            _canvas = &Engine::Ui::CreateUiObject(runtime, "Canvas");
            _canvas->GetGameObject().AddComponent<Engine::Ui::Canvas>();
            _canvas->GetGameObject().AddComponent<Engine::Ui::GraphicRaycaster>();
        }
        auto& rect = Engine::Ui::CreateUiObject(runtime, name, &_canvas->GetTransform());
        rect.SetSizeDelta({120, 120});
        rect.SetAnchoredPosition({x, 0});
        Engine::Scene::GameObject& object = rect.GetGameObject();
        // Inactive until the kind and both views are assigned; activating earlier would wake the
        // button with unset fields.
        object.SetActive(false);
        object.AddComponent<Engine::Ui::Image>();
        auto& on = Engine::Ui::CreateUiObject(runtime, "On", &rect.GetTransform()).GetGameObject();
        auto& off = Engine::Ui::CreateUiObject(runtime, "Off", &rect.GetTransform()).GetGameObject();
        auto& button = object.AddComponent<SoundSwitchButton>();
        button.Switch = kind;
        button._activeView = &on.GetTransform();
        button._inActiveView = &off.GetTransform();
        object.SetActive(true);
        return button;
    }
    // Taps the object with this name, then runs two frames so the result can settle before the
    // caller checks it. A failed ASSERT leaves only this helper, not the calling test.
    void Tap(const std::string& name) {
        ASSERT_TRUE(driver.Tap(name));
        runtime.Tick(1.0 / 60.0);
        runtime.Tick(1.0 / 60.0);
    }

private:
    Engine::Ui::RectTransform* _canvas = nullptr;
};

TEST_F(SoundSwitchButtonTest, EachSwitchTogglesItsOwnSettingPersistsItAndSwapsItsViews) {
    // With a width of 120, centres at -200 and 200 span -260 to -140 and 140 to 260, so a tap on
    // one cannot land on the other.
    SoundSwitchButton& sound = MakeButton("SoundSwitch", SoundSwitchKind::Sound, -200);
    SoundSwitchButton& music = MakeButton("MusicSwitch", SoundSwitchKind::Music, 200);
    ASSERT_NE(sound.Settings(), nullptr);
    EXPECT_TRUE(sound.IsOn());
    EXPECT_TRUE(sound._activeView->GetGameObject().ActiveSelf());

    // Music is tapped while sound is still on, so a switch wired to the wrong setting would show
    // up in the sound checks that follow.
    Tap("MusicSwitch");
    EXPECT_FALSE(music.IsOn());
    EXPECT_TRUE(sound.IsOn());
    EXPECT_FALSE(audio->MusicEnabled());
    EXPECT_TRUE(audio->SoundEnabled());
    EXPECT_TRUE(music._inActiveView->GetGameObject().ActiveSelf());
    EXPECT_FALSE(music._activeView->GetGameObject().ActiveSelf());
    EXPECT_EQ(prefs->GetInt("music_enabled", 1), 0);

    Tap("SoundSwitch");
    EXPECT_FALSE(audio->SoundEnabled());
    EXPECT_EQ(prefs->GetInt("sound_enabled", 1), 0);
}
