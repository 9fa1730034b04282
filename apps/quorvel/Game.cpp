/*
 * Assembles the game and takes it apart in a fixed order. The constructor publishes the members as
 * runtime services and registers the game's types and UI actions. Start then reads the build list
 * and asks for the first scene, while StartAudio and AttachPlatform add sound and input. The
 * services are raw pointers to objects that Game owns, so the destructor saves the round, destroys
 * the scene objects while the services still exist, and only then withdraws the pointers.
 */
#include "apps/quorvel/Game.h"

#include <cstdlib>

#include "apps/quorvel/GameTypes.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/uirender/UiConnection.h"
#include "src/game/general/GameSounds.h"
#include "src/game/ui/UITypes.h"
#include "src/ui_core/UICoreTypes.h"

namespace Quorvel::App {

namespace {
constexpr const char* SoundBankPath = "configs/sounds.json";
}


Game::Game(std::filesystem::path assets, const std::filesystem::path& dataFolder,
           std::unique_ptr<Engine::Haptics::IHaptics> haptics)
    : _prefs(dataFolder), _records(dataFolder), _haptics(std::move(haptics)), _store(_runtime, std::move(assets)) {
    // A null argument is replaced here, so Haptics() can dereference the pointer without a test
    // and the service registered below is never null.
    if (!_haptics) _haptics = std::make_unique<Engine::Haptics::NullHaptics>();
    auto& services = _runtime.Services();
    services.Set<Engine::Scene::ApplicationSettings>(&_settings);
    services.Set<Engine::Prefs::IPrefs>(&_prefs);
    services.Set<Modules::Quorvel::Save::RoundArchive>(&_rounds);
    services.Set<Engine::Haptics::IHaptics>(_haptics.get());
    // Registration belongs in the constructor so that it is done before Start loads the first
    // document through the same store.
    RegisterGameTypes(_runtime.Types(), _store.ConfigTypes());
    Modules::UICore::RegisterUICoreActions(_events.Actions());
    Modules::Quorvel::UI::RegisterUIActions(_events.Actions());
}

Game::~Game() {
    // The round is captured while its level is whole: the objects go next.
    SaveRound();
    _ui.reset(); // the UI lets go of the platform's pointer and the camera
    // Objects go while the services their OnDisable/OnDestroy may use are still here.
    for (auto scene : _runtime.LoadedScenes()) {
        const auto roots = scene.RootGameObjects();
        for (auto* root : roots) _runtime.DestroyImmediate(*root);
    }
    const auto persistent = _runtime.PersistentScene().RootGameObjects();
    for (auto* root : persistent) _runtime.DestroyImmediate(*root);
    _assets.reset();
    _scenes.reset();
    auto& services = _runtime.Services();
    // The listener holds a raw pointer to the audio service, so it has to go before _audio is
    // reset.
    _events.SetClickListener(nullptr);
    services.Set<Engine::Audio::AudioService>(nullptr);
    _audio.reset(); // the device stops pulling before the sounds go
    services.Set<Engine::Haptics::IHaptics>(nullptr);
    services.Set<Engine::Prefs::IPrefs>(nullptr);
    services.Set<Modules::Quorvel::Save::RoundArchive>(nullptr);
    services.Set<Engine::Scene::ApplicationSettings>(nullptr);
    // Flushed after the objects are gone, so that preferences written in their OnDisable or
    // OnDestroy are covered too.
    _prefs.Flush();
}

bool Game::Start(std::string& error) {
    auto buildList = Engine::Scene::BuildList::Load(_store);
    if (!buildList) {
        error = Engine::Scene::ProblemText(buildList.Problems());
        return false;
    }
    // Kept in a member because the scene manager and the assets are both built on a reference to
    // it; it must be filled before either is made.
    _buildList = std::move(buildList).Value();
    _scenes = std::make_unique<Engine::Scene::SceneManager>(_store, *_buildList);
    _assets = std::make_unique<Engine::Scene::Assets>(_store, *_buildList);
    if (!_scenes->LoadScene(0)) {
        error = "the manifest's build list has no start scene (index 0)";
        return false;
    }
    return true;
}

void Game::SaveRound() {
    // SaveNow has to come before Flush, otherwise the flush would not cover the round just
    // written. The destructor relies on this pair as well.
    _rounds.SaveNow();
    _rounds.Flush();
}

void Game::StartAudio(std::unique_ptr<Engine::Audio::IAudioDevice> device) {
    _audio = std::make_unique<Engine::Audio::AudioService>(std::move(device));
    // The service is published before the bank is loaded. If the bank then fails, game code still
    // finds an audio service; only the bank's sounds and the tap sound on buttons are absent.
    _runtime.Services().Set<Engine::Audio::AudioService>(_audio.get());
    auto bank = _store.Load<Engine::Audio::SoundBank>(SoundBankPath);
    if (!bank || bank.Value().Get() == nullptr) {
        Engine::Core::Log::Error("Audio: " + Engine::Scene::ProblemText(bank.Problems()) + "; the game plays silently");
        return;
    }
    Engine::Audio::LoadSoundBank(*_audio, *bank.Value().Get());
    _events.SetClickListener([audio = _audio.get()](const Engine::Ui::Button&) {
        Modules::Quorvel::General::GameSounds::Play(audio, Modules::Quorvel::General::GameSounds::Tap);
    });
}

void Game::AttachPlatform(Engine::Platform::IPlatform& platform) {
    _platform = std::make_unique<Engine::Platform::PlatformService>(platform, _runtime);
    // The UI reads the platform's pointer and drawable size, rays through the main camera and the
    // collision world for presses that miss every panel.
    _ui = Engine::UiRender::ConnectUi(_events, platform);
}

std::string Game::ActiveSceneName() const {
    // Empty in three cases: before Start has made the scene manager, while no valid scene is
    // active, and when the active scene is called "Main". Callers cannot tell these apart.
    if (!_scenes) return {};
    const auto scene = _scenes->GetActiveScene();
    return scene.IsValid() && scene.Name() != "Main" ? scene.Name() : std::string();
}

std::filesystem::path DefaultAssetsFolder() {
    // A variable that is set but empty counts as unset, so the folder fixed at build time is used
    // and not an empty path.
    if (const char* env = std::getenv("QUORVEL_ASSETS"); env != nullptr && *env != '\0') return env;
    return QUORVEL_DEFAULT_ASSETS;
}

} // namespace Quorvel::App
