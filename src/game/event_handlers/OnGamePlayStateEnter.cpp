/*
 * Tests the filter for emptiness instead of looping over it, which keeps several entries down to a
 * single screen request.
 */
#include "src/game/event_handlers/OnGamePlayStateEnter.h"

#include "src/ui_core/ShowScreenTag.h"

namespace Modules::Quorvel::EventHandlers {

void OnGamePlayStateEnter::Run() {
    if (_signal->IsEmpty()) return;
    Modules::UICore::ShowScreenTag& request = _world->NewEntity().Get<Modules::UICore::ShowScreenTag>();
    request.Layer = 0;
    request.ID = 0;
}

} // namespace Modules::Quorvel::EventHandlers
