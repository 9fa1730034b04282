/*
 * Settles upgrade requests one after another against the shared CurrentGameData, so a second
 * request in the same run meets the money and price the first one left.
 */
#include "src/game/buildings/UpgradeSystem.h"

namespace Modules::Quorvel::Buildings {

void UpgradeSystem::Run() {
    for (int i : *_requests) {
        const bool upgradeStorage = _requests->Get<General::UpgradeSignal>(i).UpgradeStorage;
        const int price = upgradeStorage ? _data->CurrentStoragePrice() : _data->CurrentBotPrice();
        // A negative price would pass the money test and then add money, so it is refused first.
        if (price < 0 || _data->Money() < price) continue;
        _data->SetMoney(_data->Money() - price);
        _data->Ledger().MoneySpent += price;
        if (upgradeStorage) {
            _data->SetCurrentStorageLevel(_data->CurrentStorageLevel() + 1);
        } else {
            _data->SetCurrentBotPriceIndex(_data->CurrentBotPriceIndex() + 1);
            _requests->GetEntity(i).Get<General::SpawnBotSignal>();
        }
    }
}

} // namespace Modules::Quorvel::Buildings
