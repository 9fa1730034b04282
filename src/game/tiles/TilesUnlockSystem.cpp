/*
 * Compares each purchased tile's Id with the UnlockedById of every locked tile and opens the
 * matches. One sound is played after the loops, however many tiles opened.
 */
#include "src/game/tiles/TilesUnlockSystem.h"

#include "src/game/general/GameSounds.h"
#include "src/game/tiles/TileView.h"

namespace Modules::Quorvel::Tiles {

void TilesUnlockSystem::Run() {
    bool unlocked = false;
    for (int p : *_purchased) {
        const int id = _purchased->Get<General::Tile>(p).Id;
        for (int l : *_locked) {
            // The search runs on after a match because one purchase may open several tiles.
            if (_locked->Get<General::LockedTile>(l).UnlockedById != id) continue;
            const General::Tile& tile = _locked->Get<General::Tile>(l);
            if (TileView* view = tile.View.Get()) view->SetState(tile.State);
            _locked->GetEntity(l).Del<General::LockedTile>();
            unlocked = true;
        }
    }
    if (unlocked && _gameData != nullptr)
        General::GameSounds::Play(_gameData->Audio(), General::GameSounds::Unlock);
}

} // namespace Modules::Quorvel::Tiles
