#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/game/general/GameConfig.h"
#include "src/root_ecs/TimeService.h"

namespace Modules::Quorvel::Tiles {

// Starts and stops what the player standing on a tile does, each frame:
//   1. on a tile with TileTriggered by the live player, no Delay, no transfer and no lock:
//      - base building (ground): unload the player's pile into it (TransferResource player -> tile);
//      - storage (ground): hand the storage's blocks to the player (TransferResource tile -> player)
//        and show the storage's panel;
//      - for sale: after GameConfig.ResourceSpendDelay, pay into it (TransferResource player ->
//        tile, Gold);
//      - garbage, or ground without a building: nothing;
//   2. a tile with a transfer but no TileTriggered left (the player walked off): its Delay and
//      TransferResource go;
//   3. a storage with no TileTriggered hides its panel.
// Bots on a tile start nothing.
class TileTriggerSystem final : public Engine::Ecs::IEcsRunSystem {
public:
    using Triggered = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::Tile, General::TileTriggered>,
                                             Engine::Ecs::Exc<General::Delay, General::TransferResource>>;
    using Left = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::Tile, General::TransferResource>,
                                        Engine::Ecs::Exc<General::TileTriggered>>;
    using IdleStorages = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::StorageBuilding>,
                                                Engine::Ecs::Exc<General::TileTriggered>>;

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Shared(_gameData);
        in.Shared(_time);
        in.Shared(_config);
        in.Filter(_triggered);
        in.Filter(_left);
        in.Filter(_idleStorages);
    }
    void Run() override;

private:
    General::CurrentGameData* _gameData = nullptr;
    Modules::RootEcs::TimeService* _time = nullptr;
    General::GameConfig* _config = nullptr;
    Triggered* _triggered = nullptr;
    Left* _left = nullptr;
    IdleStorages* _idleStorages = nullptr;
};

} // namespace Modules::Quorvel::Tiles
