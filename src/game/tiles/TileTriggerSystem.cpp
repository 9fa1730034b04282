/*
 * Turns the player's contact with a tile into a transfer request and withdraws it when the contact
 * ends. The run only adds and removes components and moves no resource itself. A started transfer
 * takes its tile out of the first filter, so it is not written again each frame.
 */
#include "src/game/tiles/TileTriggerSystem.h"

#include "src/game/buildings/StorageUI.h"

namespace Modules::Quorvel::Tiles {

using Engine::Ecs::Entity;
using General::ResourceType;
using General::TileState;
using General::TransferResource;

void TileTriggerSystem::Run() {
    for (int i : *_triggered) {
        const Entity player = _triggered->Get<General::TileTriggered>(i).Other;
        const Entity tile = _triggered->GetEntity(i);
        if (!player.IsAlive() || !player.Has<General::PlayerComponent>() || tile.Has<General::LockedTile>())
            continue;
        switch (_triggered->Get<General::Tile>(i).State) {
        case TileState::Ground:
            if (tile.Has<General::BaseBuilding>()) {
                // The first entity gives and the second receives; the storage branch swaps the
                // two.
                tile.Get<TransferResource>() = {player, tile, ResourceType::Garbage};
            } else if (tile.Has<General::StorageBuilding>()) {
                tile.Get<TransferResource>() = {tile, player, ResourceType::Garbage};
                if (auto* ui = tile.Get<General::StorageBuilding>().UI.Get()) ui->Show();
            }
            break;
        case TileState::Empty:
            tile.Get<General::Delay>().Value = _config->ResourceSpendDelay;
            tile.Get<TransferResource>() = {player, tile, ResourceType::Gold};
            break;
        case TileState::Garbage:
            break;
        }
    }

    for (int i : *_left) {
        const Entity tile = _left->GetEntity(i);
        // Delay must go as well: left behind, it would keep the tile out of _triggered when the
        // player returns.
        tile.Del<General::Delay>();
        tile.Del<TransferResource>();
    }

    for (int i : *_idleStorages) {
        if (auto* ui = _idleStorages->Get<General::StorageBuilding>(i).UI.Get()) ui->Hide();
    }
}

} // namespace Modules::Quorvel::Tiles
