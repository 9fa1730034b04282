#pragma once
// The start scene's launcher: an installer behaviour on the application container's object that
// installs nothing and, when the start scene begins, loads the play scene 0.89 s of game time later.

#include "engine/scene/ApplicationSettings.h"
#include "engine/scene/TypeRegistry.h"
#include "src/container/Installers.h"

namespace Modules::Quorvel::App {

class AppStartup : public Modules::Container::AMonoInstaller {
public:
    // Seconds of game time between the start scene beginning and the play scene load.
    static constexpr float LoadDelay = 0.89f;
    static constexpr int PlaySceneIndex = 1;

    bool _loadStarted = false;

    void Install(Modules::Container::IContainer&) override {}
    // Replaces the current scene with the play scene (build index 1).
    void LoadGame();

    static void Describe(Engine::Scene::TypeDesc<AppStartup>& d) { d.Field("_loadStarted", &AppStartup::_loadStarted); }

protected:
    void Start() override;
};

// Fixes the frame rate when its object wakes: vertical sync off, the target rate set, then the
// component removes itself.
class FPSLocker : public Engine::Scene::Behaviour {
public:
    int _targetFPS = 60;

    static void Describe(Engine::Scene::TypeDesc<FPSLocker>& d) { d.Field("_targetFPS", &FPSLocker::_targetFPS); }

protected:
    void Awake() override;
};

// Document names: AppStartup, FPSLocker, GIProvider, LoadingIndicator.
void RegisterAppTypes(Engine::Scene::TypeRegistry& types);

} // namespace Modules::Quorvel::App
