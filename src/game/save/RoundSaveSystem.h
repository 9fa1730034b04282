#pragma once

#include <cstdint>
#include <optional>

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/game/general/GameConfig.h"
#include "src/game/save/RoundState.h"
#include "src/level_spawner/LevelSpawnerComponents.h"

namespace Engine::Scene {
class Runtime;
}

namespace Modules::Quorvel::Save {

class RoundArchive;

// Keeps the round in the RoundArchive found among the runtime's services (none: it does nothing).
//
// Init: finds the archive. RestoreSpawnedLevel (called in the frame the first level has spawned,
// before its tiles are initialised): restores the saved round of the current level, or leaves the
// level fresh. A round of another level is set aside with a warning; one that does not fit the
// level (tiles renamed, added or removed) keeps what matches and logs what did not. Nothing is
// written before that, nor while a level is requested or loading (the level on screen is then not
// the level the number names).
//
// Run (last of the game's systems, so a frame's changes are in): writes the round, at most once a
// frame, when something changed since the last write and
//   - a purchase completed this frame (a tile bought, a storage upgrade or a bot),
//   - a sale settled (blocks sold or money earned since the last write, none this frame),
//   - the level number changed,
//   - the app is pausing, going to the background or quitting (the archive's RequestSave; this
//     write is flushed, so it survives a power loss too),
//   - or SaveEverySeconds of real time passed since the last write.
// The archive's save-now (between frames: the application taking its scenes down) writes it too,
// when it changed. A write that fails is tried again at the next occasion.
class RoundSaveSystem final : public Engine::Ecs::IEcsInitSystem,
                              public Engine::Ecs::IEcsRunSystem,
                              public Engine::Ecs::IEcsDestroySystem {
public:
    static constexpr double SaveEverySeconds = 3.0;

    using TilesBought = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::TilePurchasedSignal>>;
    using Upgrades = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::UpgradeSignal>>;
    using LevelRequests = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<Modules::LevelSpawner::SpawnLevelSignal>>;
    using LevelAssetsLoading =
        Engine::Ecs::EcsFilter<Engine::Ecs::Inc<Modules::LevelSpawner::AddressableLevelAsset>,
                               Engine::Ecs::Exc<Modules::LevelSpawner::AssetSpawnedTag>>;
    using LevelScenesLoading =
        Engine::Ecs::EcsFilter<Engine::Ecs::Inc<Modules::LevelSpawner::AdditiveSceneLoadOperation>>;

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.World(_world);
        in.Shared(_gameData);
        in.Shared(_config);
        in.Shared(_runtime);
        in.Filter(_tilesBought);
        in.Filter(_upgrades);
        in.Filter(_levelRequests);
        in.Filter(_levelAssetsLoading);
        in.Filter(_levelScenesLoading);
    }
    void Init() override;
    void Run() override;
    void Destroy() override;

    // Puts the saved round into the level spawned this frame (once; later calls do nothing).
    void RestoreSpawnedLevel();

    // Writes the round now unless it has not changed: for the moments between frames. True when the
    // round in the archive is the current one afterwards.
    bool SaveNow();

private:
    // What a change of the round shows in: compared frame to frame, cheap to read.
    struct Fingerprint {
        int Level = 0;
        int Money = 0;
        int Garbage = 0;
        int StorageLevel = 0;
        int BotPriceIndex = 0;
        General::EconomyLedger Ledger;
        std::size_t Bots = 0;
        bool operator==(const Fingerprint& other) const;
    };
    Fingerprint Read() const;
    std::int64_t Frame() const;
    double Now() const;
    bool Write(const Fingerprint& now);
    // The level on screen is the one the level number names.
    bool LevelSettled() const;

    Engine::Ecs::World* _world = nullptr;
    General::CurrentGameData* _gameData = nullptr;
    General::GameConfig* _config = nullptr;
    Engine::Scene::Runtime* _runtime = nullptr;
    TilesBought* _tilesBought = nullptr;
    Upgrades* _upgrades = nullptr;
    LevelRequests* _levelRequests = nullptr;
    LevelAssetsLoading* _levelAssetsLoading = nullptr;
    LevelScenesLoading* _levelScenesLoading = nullptr;
    bool _levelRestored = false;

    RoundArchive* _archive = nullptr;
    std::uint64_t _generation = 0;
    RestoreResult _restore;
    std::optional<Fingerprint> _written; // as last written (or restored); empty: never
    Fingerprint _previousFrame;
    std::int64_t _lastWriteFrame = -1;
    double _lastWriteTime = 0.0;
    SavedRound _capture; // the last capture: its buffers are reused by the next
    CaptureScratch _scratch;
};

} // namespace Modules::Quorvel::Save
