/*
 * Swaps restart entries for one next-level state, created before the loop that destroys the
 * entities which asked for it.
 */
#include "src/game/event_handlers/OnRestartRoundEnter.h"

#include "src/event_group/StateFactory.h"

namespace Modules::Quorvel::EventHandlers {

void OnRestartRoundEnter::Run() {
    if (_signal->IsEmpty()) return;
    Modules::EventGroup::StateFactory::CreateState<Modules::EventGroup::NextLevelState>(*_world);
    for (int i : *_signal)
        _signal->GetEntity(i).Destroy();
}

} // namespace Modules::Quorvel::EventHandlers
