/*
 * Takes the game from the start scene to the play scene after a short delay, and sets the frame
 * rate from a component that removes itself afterwards. Start queues LoadGame through Invoke, and
 * LoadGame asks the scene manager service for the change of scene. RegisterAppTypes gives the type
 * registry the names of these behaviours.
 */
#include "src/game/app/AppStartup.h"

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "src/game/app/GIProvider.h"
#include "src/game/app/LoadingIndicator.h"

namespace Modules::Quorvel::App {

void AppStartup::Start() {
    // The flag is cleared first, so each visit of the start scene loads the play scene once.
    _loadStarted = false;
    if (!_loadStarted) {
        Invoke(&AppStartup::LoadGame, LoadDelay);
        _loadStarted = true;
    }
}

void AppStartup::LoadGame() {
    auto* scenes = GetRuntime().Services().Get<Engine::Scene::SceneManager>();
    // Without the service the start scene stays up, since nothing here queues LoadGame a second
    // time.
    if (scenes == nullptr) {
        Engine::Core::Log::Error("AppStartup: no scene manager, cannot load the play scene");
        return;
    }
    scenes->LoadScene(PlaySceneIndex);
}

void FPSLocker::Awake() {
    if (auto* settings = GetRuntime().Services().Get<Engine::Scene::ApplicationSettings>()) {
        settings->VSyncCount = 0;
        settings->TargetFrameRate = _targetFPS;
    }
    GetRuntime().Destroy(*this);
}

void RegisterAppTypes(Engine::Scene::TypeRegistry& types) {
    types.Register<AppStartup>("AppStartup");
    types.Register<FPSLocker>("FPSLocker");
    types.Register<GIProvider>("GIProvider");
    types.Register<LoadingIndicator>("LoadingIndicator");
}

} // namespace Modules::Quorvel::App
