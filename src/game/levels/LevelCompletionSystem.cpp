/*
 * Checks the tiles on each run until the spawned level is found complete, then takes the
 * completion steps once. Complete acts as the latch: LevelStartSystem clears it for the next
 * level.
 */
#include "src/game/levels/LevelCompletionSystem.h"

#include "src/event_group/StateFactory.h"
#include "src/ui_core/ShowScreenTag.h"

namespace Modules::Quorvel::Levels {

bool LevelCompletionSystem::IsComplete(Tiles& tiles) {
    if (tiles.IsEmpty()) return false;
    for (int i : tiles) {
        if (tiles.GetEntity(i).Has<General::LockedTile>()) return false;
        if (tiles.Get<General::Tile>(i).State == General::TileState::Empty) return false;
    }
    return true;
}

void LevelCompletionSystem::Run() {
    if (!_status->Spawned || _status->Complete) return;
    if (!_newTiles->IsEmpty() || !_requests->IsEmpty() || !IsComplete(*_tiles)) return;

    _status->Complete = true;
    ++_status->LevelsCompleted;
    _status->CompletedAt = _time->Time;
    // Measured from the spawn, not from start: spawned at 12 and completed at 72 records 60
    // seconds.
    _status->Completions.push_back({_status->Number, _time->Time - _status->SpawnedAt});
    Modules::EventGroup::StateFactory::CreateState<Modules::EventGroup::RoundCompletedState>(*_world);
    // Wallets are optional; without them the level still completes, unpaid.
    if (_wallets != nullptr && _status->Reward > 0) _wallets->AddRoundReward(_status->Reward);
    Modules::UICore::ShowScreenTag& show = _world->NewEntity().Get<Modules::UICore::ShowScreenTag>();
    show.Layer = 0;
    show.ID = CompleteScreenID;
}

} // namespace Modules::Quorvel::Levels
