/*
 * Ends pauses by deleting the expired component, so filters that exclude Delay, like the transfer
 * system's, match the entity again.
 */
#include "src/game/tiles/DelaySystem.h"

namespace Modules::Quorvel::Tiles {

void DelaySystem::Run() {
    const float dt = _time->DeltaTime;
    for (int i : *_delays) {
        float& left = _delays->Get<General::Delay>(i).Value;
        left -= dt;
        if (left <= 0.0f) _delays->GetEntity(i).Del<General::Delay>();
    }
}

} // namespace Modules::Quorvel::Tiles
