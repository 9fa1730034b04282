#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/game/general/GameConfig.h"

namespace Modules::Quorvel::Buildings {

// Carries out the purchases asked for with UpgradeSignal, each frame. The price is read before the
// level or index rises, so each purchase pays the price the panel showed:
//   - a storage upgrade: Money falls by CurrentStoragePrice, the storage level rises by one (it
//     stays at the last level, which still charges its price); blocks already stored stay put;
//   - a bot: Money falls by CurrentBotPrice, the bot price index rises by one (held at the last
//     price), and the entity gets SpawnBotSignal: the bot comes in the same frame.
// Both count in the ledger's MoneySpent. A purchase the money does not cover (the panel's button
// is not interactable then, but a click can come in the frame the money fell) is refused: money
// never goes below zero for it.
class UpgradeSystem final : public Engine::Ecs::IEcsRunSystem {
public:
    using Requests = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::UpgradeSignal>>;

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Shared(_data);
        in.Shared(_config);
        in.Filter(_requests);
    }
    void Run() override;

private:
    General::CurrentGameData* _data = nullptr;
    General::GameConfig* _config = nullptr;
    Requests* _requests = nullptr;
};

} // namespace Modules::Quorvel::Buildings
