/*
 * Drives a level change through signals on new entities, spread over runs: an entry asks for the
 * level and hides the layer, and a later spawn signal brings the screen back.
 */
#include "src/game/event_handlers/OnNextLevelEnter.h"

#include "engine/core/Log.h"
#include "src/player_level/ProgressionInfo.h"
#include "src/ui_core/ShowScreenTag.h"
#include "src/ui_core/UIUpdate.h"

namespace Modules::Quorvel::EventHandlers {

using Modules::UICore::ShowScreenTag;

void OnNextLevelEnter::Init() {
    if (_wallets == nullptr)
        Engine::Core::Log::Warning(
            "OnNextLevelEnter: no WalletsFacade in the loop; the round reward is not cleared "
            "on a level change");
}

void OnNextLevelEnter::Run() {
    if (!_levelSpawned->IsEmpty() && !_nextLevel->IsEmpty()) {
        ShowScreenTag& show = _world->NewEntity().Get<ShowScreenTag>();
        show.Layer = 0;
        show.ID = 0;
    }
    // The show request above must stay before this return, since the level can be signalled in a
    // run that has no new entry.
    if (_signal->IsEmpty()) return;

    _world->NewEntity().Get<Modules::LevelSpawner::SpawnLevelSignal>().LevelID =
        Modules::PlayerLevel::ProgressionInfo::CurrentLevel;
    if (_wallets != nullptr) _wallets->ClearReward();
    ShowScreenTag& hide = _world->NewEntity().Get<ShowScreenTag>();
    hide.Layer = 0;
    hide.ID = ShowScreenTag::HideLayerID;
    _world->NewEntity().Get<Modules::UICore::UIUpdate>();
}

} // namespace Modules::Quorvel::EventHandlers
