#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/game/general/GameConfig.h"

namespace Engine::Scene {
class Runtime;
}

namespace Modules::Quorvel::Tiles {

// Initialises the tiles spawned this frame (InitTileSignal), in two passes so that every lock can
// refer to an id given in the same run:
//   1. tile i of the run gets Id i and its cost shown; a locked tile gets InitLockedTileTag, shows
//      garbage and carries garbage (its own State is kept for when it is unlocked); any other tile
//      shows its State and, on a garbage tile, its pieces are spawned;
//   2. each locked tile gets a LockedTile naming the Id of its unlocking tile.
// A level's tiles are all spawned in one frame, so ids are unique within a level.
//
// Needs GameConfig (the garbage kinds), CurrentGameData (the ledger counts every piece spawned) and
// the Runtime (to clone the piece templates) injected into its group.
class TileInitSystem final : public Engine::Ecs::IEcsRunSystem {
public:
    // Rare kinds (GameConfig::Garbage from index 2 on) come first on a tile and then once per this
    // many pieces.
    static constexpr int RarePieceEvery = 100;

    using NewTiles = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::Tile, General::InitTileSignal>>;
    using LockedTiles = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::Tile, General::InitLockedTileTag>>;

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.World(_world);
        in.Shared(_config);
        in.Shared(_gameData);
        in.Shared(_runtime);
        in.Filter(_newTiles);
        in.Filter(_lockedTiles);
    }
    void Run() override;

    // Puts `count` pieces on the water of `tile`: piece k is a rare kind when k is a multiple of
    // RarePieceEvery, else one of the two common kinds; each goes at the tile's position plus a
    // random point of the ball of radius 4, flattened to y = 0, under the tile's GarbageParent, and
    // is spawned into a new entity. Returns the pieces put on the water. A missing or unusable
    // template is an error and puts no piece (so the ledger only counts real pieces).
    int SpawnGarbage(int count, const General::Tile& tile);

private:
    Engine::Ecs::World* _world = nullptr;
    General::GameConfig* _config = nullptr;
    General::CurrentGameData* _gameData = nullptr;
    Engine::Scene::Runtime* _runtime = nullptr;
    NewTiles* _newTiles = nullptr;
    LockedTiles* _lockedTiles = nullptr;
    bool _reportedNoRareKinds = false;
};

} // namespace Modules::Quorvel::Tiles
