#pragma once
// What the automatic player sees of the round: the player, the floating pieces, the tiles and the
// round's money and carried garbage, copied out of the world each frame. Reading never changes the
// world (no get-or-add): only records that exist are read.

#include <vector>

#include "engine/core/Vector3.h"
#include "engine/ecs/Entity.h"
#include "engine/ecs/World.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"

namespace Modules::Quorvel::Autoplay {

struct PieceSight {
    Engine::Ecs::Entity Entity;
    Engine::Core::Vector3 Position; // world
};

struct TileSight {
    Engine::Ecs::Entity Entity;
    Engine::Core::Vector3 Position; // world, the tile's centre
    General::TileState State = General::TileState::Garbage;
    int Cost = 0;        // still to pay
    bool Locked = false; // waits for another tile's purchase
    bool Base = false;   // carries the base building: standing on it sells the pile
};

// A storage: its tile, its pile, and its panel's two buttons as the world shows them.
struct StorageSight {
    Engine::Ecs::Entity Entity;
    Engine::Core::Vector3 Position; // world, the tile's centre
    bool Usable = false;            // its tile is ground and unlocked: standing there works
    int Blocks = 0;
    int Capacity = 0;
    bool PanelShown = false;
    Engine::Core::Vector3 BotButton;     // world centre of the bot button
    Engine::Core::Vector3 UpgradeButton; // world centre of the upgrade button
    bool BotButtonReady = false;         // interactable and shown
    bool UpgradeButtonReady = false;
};

struct FieldView {
    bool HasPlayer = false;
    Engine::Core::Vector3 Player;
    int Money = 0;
    int Garbage = 0;                    // blocks carried
    int Capacity = 0;                   // blocks the player may carry
    std::vector<PieceSight> Pieces;     // in the world's join order
    std::vector<TileSight> Tiles;       // in the world's join order
    float TileHalfSize = 2.0f;          // half the distance between neighbouring tile centres
    std::vector<StorageSight> Storages; // in the world's join order
    int Bots = 0;
    int BotPrice = 0;     // of the next bot
    int UpgradePrice = 0; // of the next storage upgrade
    bool StorageAtLastLevel = true;

    const StorageSight* FindStorage(Engine::Ecs::Entity entity) const;

    const TileSight* FindTile(Engine::Ecs::Entity entity) const;
    const TileSight* BaseTile() const;
    bool HasPiece(Engine::Ecs::Entity entity) const;
};

// Fills `view` from `world` (its vectors are reused). `data` null: no money, no garbage, no
// capacity (the round has not started).
void ReadField(Engine::Ecs::World& world, const General::CurrentGameData* data, int capacity,
               FieldView& view);

} // namespace Modules::Quorvel::Autoplay
