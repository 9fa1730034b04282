#include "apps/quorvel/Game.h"

#include <cstdlib>

#include "apps/quorvel/GameTypes.h"
#include "src/ui_core/UICoreTypes.h"

namespace Quorvel::App {

namespace {

// Keeps the UI's screen size at the platform's drawable size; polled after the platform itself.
class UiScreenLink final : public Engine::Scene::IFrameService {
public:
    UiScreenLink(Engine::Platform::IPlatform& platform, Engine::Ui::EventSystem& events)
        : _platform(platform), _events(events) {
        Update();
    }
    void PollInput() override { Update(); }

private:
    void Update() {
        const auto size = _platform.DrawableSize();
        _events.SetScreenSize({static_cast<float>(size.Width), static_cast<float>(size.Height)});
    }
    Engine::Platform::IPlatform& _platform;
    Engine::Ui::EventSystem& _events;
};

} // namespace

Game::Game(std::filesystem::path assets, const std::filesystem::path& dataFolder,
           std::unique_ptr<Engine::Haptics::IHaptics> haptics)
    : _prefs(dataFolder), _haptics(std::move(haptics)), _store(_runtime, std::move(assets)) {
    if (!_haptics) _haptics = std::make_unique<Engine::Haptics::NullHaptics>();
    auto& services = _runtime.Services();
    services.Set<Engine::Scene::ApplicationSettings>(&_settings);
    services.Set<Engine::Prefs::IPrefs>(&_prefs);
    services.Set<Engine::Haptics::IHaptics>(_haptics.get());
    RegisterGameTypes(_runtime.Types(), _store.ConfigTypes());
    Modules::UICore::RegisterUICoreActions(_events.Actions());
}

Game::~Game() {
    if (_uiScreen) _runtime.RemoveFrameService(*_uiScreen);
    _events.SetPointerSource({});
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
    services.Set<Engine::Haptics::IHaptics>(nullptr);
    services.Set<Engine::Prefs::IPrefs>(nullptr);
    services.Set<Engine::Scene::ApplicationSettings>(nullptr);
    _prefs.Flush();
}

bool Game::Start(std::string& error) {
    auto buildList = Engine::Scene::BuildList::Load(_store);
    if (!buildList) {
        error = Engine::Scene::ProblemText(buildList.Problems());
        return false;
    }
    _buildList = std::move(buildList).Value();
    _scenes = std::make_unique<Engine::Scene::SceneManager>(_store, *_buildList);
    _assets = std::make_unique<Engine::Scene::Assets>(_store, *_buildList);
    if (!_scenes->LoadScene(0)) {
        error = "the manifest's build list has no start scene (index 0)";
        return false;
    }
    return true;
}

void Game::AttachPlatform(Engine::Platform::IPlatform& platform) {
    _platform = std::make_unique<Engine::Platform::PlatformService>(platform, _runtime);
    _uiScreen = std::make_unique<UiScreenLink>(platform, _events);
    _runtime.AddFrameService(*_uiScreen);
    _events.SetPointerSource([&platform] {
        const Engine::Platform::PointerState& pointer = platform.Input().Pointer;
        return Engine::Ui::PointerState{pointer.Pressed, pointer.Held, pointer.Released, pointer.Position};
    });
}

std::string Game::ActiveSceneName() const {
    if (!_scenes) return {};
    const auto scene = _scenes->GetActiveScene();
    return scene.IsValid() && scene.Name() != "Main" ? scene.Name() : std::string();
}

std::filesystem::path DefaultAssetsFolder() {
    if (const char* env = std::getenv("QUORVEL_ASSETS"); env != nullptr && *env != '\0') return env;
    return QUORVEL_DEFAULT_ASSETS;
}

} // namespace Quorvel::App
