#pragma once
// The assembled game: the runtime with every engine service, the content documents, the scene
// manager and the preference store. main() makes one, starts it and runs its frames; tests do the
// same headless.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "apps/quorvel/CommandLine.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/IAudioDevice.h"
#include "engine/haptics/IHaptics.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/IPlatform.h"
#include "engine/platform/PlatformService.h"
#include "engine/prefs/PlatformPrefs.h"
#include "engine/prefs/PlatformRecordStore.h"
#include "engine/scene/ApplicationSettings.h"
#include "engine/scene/Assets.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/DocumentStore.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/EventSystem.h"
#include "src/game/save/RoundArchive.h"

namespace Quorvel::App {

class Game {
public:
    // assets: the content folder (manifest.json at its root); dataFolder: where prefs.sqlite lives.
    Game(std::filesystem::path assets, const std::filesystem::path& dataFolder,
         std::unique_ptr<Engine::Haptics::IHaptics> haptics);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Reads the manifest and loads the start scene (build index 0) at the end of the first frame.
    // False with a message naming the file and the problem when the content cannot be used.
    bool Start(std::string& error);

    Engine::Scene::Runtime& GetRuntime() { return _runtime; }
    Engine::Scene::ApplicationSettings& Settings() { return _settings; }
    Engine::Prefs::PlatformPrefs& Prefs() { return _prefs; }
    // The saved round, in the same store as the preferences (a runtime service for the game).
    Modules::Quorvel::Save::RoundArchive& Rounds() { return _rounds; }
    // Writes the round in play now (when it changed) and makes the store durable: between frames,
    // before the scenes go. (A pause or a quit asks the round's save system instead, through the
    // platform's flush hook: Rounds().RequestSave().)
    void SaveRound();
    Engine::Haptics::IHaptics& Haptics() { return *_haptics; }
    Engine::Ui::EventSystem& Events() { return _events; }
    Engine::Scene::DocumentStore& Documents() { return _store; }
    // Null before Start.
    Engine::Scene::SceneManager* Scenes() { return _scenes.get(); }
    // The active scene's name, or empty before the first scene has loaded.
    std::string ActiveSceneName() const;

    // Starts the game's sound on `device` (null: silent, sounds still counted) and loads the sound
    // bank (configs/sounds.json). Call before the first frame, so the switches installed by the
    // start scene find it. Call at most once.
    void StartAudio(std::unique_ptr<Engine::Audio::IAudioDevice> device);
    // Null until StartAudio.
    Engine::Audio::AudioService* Audio() { return _audio.get(); }

    // Takes input, pointer and screen size from `platform` from the next frame on: its input is
    // polled in frame step 2, the UI reads its primary pointer and drawable size, cameras its size.
    // The platform must outlive the game (or a later AttachPlatform). Call at most once.
    void AttachPlatform(Engine::Platform::IPlatform& platform);

private:
    // Order matters: the runtime goes last, after its services (see ~Game).
    Engine::Scene::Runtime _runtime;
    Engine::Scene::ApplicationSettings _settings;
    Engine::Prefs::PlatformPrefs _prefs;
    // Opened after the preferences, which move an unusable file aside first.
    Engine::Prefs::PlatformRecordStore _records;
    Modules::Quorvel::Save::RoundArchive _rounds{_records};
    std::unique_ptr<Engine::Haptics::IHaptics> _haptics;
    Engine::Tween::TweenEngine _tweens{_runtime};
    Engine::Physics::PhysicsWorld _physics{_runtime};
    Engine::Nav::NavMesh _nav{_runtime};
    Engine::Ui::EventSystem _events{_runtime};
    Engine::Scene::DocumentStore _store;
    std::optional<Engine::Scene::BuildList> _buildList;
    std::unique_ptr<Engine::Scene::SceneManager> _scenes;
    std::unique_ptr<Engine::Scene::Assets> _assets;
    std::unique_ptr<Engine::Platform::PlatformService> _platform;
    std::unique_ptr<Engine::Scene::IFrameService> _ui;
    std::unique_ptr<Engine::Audio::AudioService> _audio;
};

// The game's own content folder: $QUORVEL_ASSETS when set, else the one this build was made from.
std::filesystem::path DefaultAssetsFolder();

} // namespace Quorvel::App
