/*
 * Hands each asking storage's panel the game data and its own entity; the signal is not removed
 * here.
 */
#include "src/game/buildings/StorageUIInitSystem.h"

#include "src/game/buildings/StorageUI.h"

namespace Modules::Quorvel::Buildings {

void StorageUIInitSystem::Run() {
    for (int i : *_asking)
        if (StorageUI* ui = _asking->Get<General::StorageBuilding>(i).UI.Get())
            ui->Init(*_data, _asking->GetEntity(i));
}

} // namespace Modules::Quorvel::Buildings
