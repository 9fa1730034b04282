#pragma once
// Capturing the round from the game's records, and putting a saved round back into a level that
// has just been spawned.

#include <string>
#include <utility>
#include <vector>

#include "engine/ecs/Entity.h"
#include "engine/ecs/World.h"
#include "engine/scene/Transform.h"
#include "src/game/general/CurrentGameData.h"
#include "src/game/general/GameConfig.h"
#include "src/game/save/SavedRound.h"

namespace Engine::Scene {
class Runtime;
}

namespace Modules::Quorvel::Save {

// The round as the world and the game data hold it now, of the level ProgressionInfo names. Money in flight
// to the counter is counted as earned (in Money and the ledger's MoneyEarned alike), as it would be once the
// coins arrive; blocks flying onto a pile are on it (the player's in Garbage). Pieces flying into a vacuum
// are collected and do not come back. Pieces are counted on the tile whose GarbageParent holds them (else on
// the nearest tile).
SavedRound CaptureRound(Engine::Ecs::World& world, const General::CurrentGameData& data);

// What a capture needs besides the round, kept between captures.
struct CaptureScratch {
    std::vector<std::pair<const Engine::Scene::Transform*, std::size_t>> TileOfParent; // sorted by parent
    std::vector<Engine::Core::Vector3> Centres;
};
// The same capture into `round`, replacing what it held. Its lists, their names and `scratch` keep
// their buffers: capturing the same level again allocates nothing once they have grown to its size
// (the game captures every few seconds of play).
void CaptureRound(Engine::Ecs::World& world, const General::CurrentGameData& data, SavedRound& round,
                  CaptureScratch& scratch);

// What a restore did, for the log and for its last step.
struct RestoreResult {
    int TilesRestored = 0;
    int TilesFresh = 0;   // tiles of the level the saved round does not have
    int TilesDropped = 0; // saved tiles the level no longer has
    int StoragesDropped = 0;
    int BotsRestored = 0;
    // Tiles the saved round had unlocked but the level starts locked: they are initialised locked
    // (so their pieces come back) and opened by FinishRestore.
    std::vector<Engine::Ecs::Entity> ToUnlock;

    bool Fits() const { return TilesFresh == 0 && TilesDropped == 0 && StoragesDropped == 0; }
    // "kept 44 of 45 saved tiles ..." when the round does not fit the level; empty when it does.
    std::string Mismatch() const;
};

// Puts `round` into the level spawned this frame, before its tiles are initialised (they must
// still have their InitTileSignal): the game data (quietly: no pulse, no sound), the ledger, each
// matching tile's state, cost, lock and pieces (ground shown at once, with no pulse or particles),
// the player's and the storages' piles and the bots (made from `config`'s BotPrefab at their saved
// places). What does not match the level is left as the level has it.
//
// The ledger comes back with the round, so the books go on where they were; the pieces put back
// on the water are counted again as they are spawned, so PiecesSpawned is restored without the
// saved pieces on the water.
RestoreResult RestoreRound(const SavedRound& round, Engine::Ecs::World& world, General::CurrentGameData& data,
                           const General::GameConfig& config, Engine::Scene::Runtime& runtime);

// The restore's last step, once the tiles are initialised: opens the tiles of `result.ToUnlock`
// (their state shown quietly).
void FinishRestore(RestoreResult& result);

} // namespace Modules::Quorvel::Save
