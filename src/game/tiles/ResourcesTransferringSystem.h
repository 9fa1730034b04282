#pragma once

#include <memory>

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/game/general/GameConfig.h"
#include "src/game/general/PileConfig.h"
#include "src/game/pools/CoinsPool.h"
#include "src/game/pools/GarbageBlocksPool.h"
#include "src/root_ecs/TimeService.h"

namespace Engine::Scene {
class Runtime;
}
namespace Engine::Tween {
class TweenEngine;
}

namespace Modules::Quorvel::Tiles {

// Carries out the transfers (TransferResource) with flying blocks and coins, each frame; dt is the
// frame's DeltaTime, d = GameConfig::GarbageFlyTime.
//
// First, a finished pile-to-pile transfer (TransferEndedTag, its Delay run out) is removed, and its
// source pile reset when empty. Then, for each holder without Delay and LockedTile:
//   - unloading (garbage from a pile into a BaseBuilding, held by the building's tile): the pile is
//     thrown at the disposal point, BlocksDropAtTime blocks per frame step (block n waits n / 3 x dt),
//     each firing "Open" on the building; a landed block lowers CurrentGameData::Garbage by one and
//     pays one CoinsToCollect unit to the building (one block sold). The pile is reset; the transfer
//     stays while the player does. Garbage counted beyond the blocks the pile shows (its capacity
//     trim drops shown blocks but not the count) is thrown too, as blocks from the pool at the
//     pile's top slot, so every counted block is sold exactly once.
//   - pile to pile (held by the source): every block of the source flies onto one landing slot of
//     the destination pile and is replaced there by an AddGarbageToPileSignal unit (and a Garbage
//     unit when the destination is the player). The player takes every block; a storage only as
//     many as fit below its capacity with the blocks it holds, is about to place and has flying
//     onto it (IncomingBlocks, counted from launch to landing), the rest staying on the source.
//     The source waits (g + 1) x dt for g frame steps, then the transfer ends.
//   - buying a tile (gold into a Tile, held by the tile): one money unit flies as a coin, the cost
//     falls by one, then a ResourceSpendCooldown pause; at cost 0 the tile turns to ground with
//     TilePurchasedSignal (and SpawnBotSignal on a storage's tile). No money or no cost left ends it.
// Other combinations are left alone. Flights in the air finish even after their transfer is gone.
//
// Needs GameConfig, the player's PileConfig, CurrentGameData, TimeService, CoinsPool,
// GarbageBlocksPool and the Runtime (for its TweenEngine) injected. Without a TweenEngine every
// flight lands at once.
class ResourcesTransferringSystem final : public Engine::Ecs::IEcsInitSystem,
                                          public Engine::Ecs::IEcsRunSystem,
                                          public Engine::Ecs::IEcsDestroySystem {
public:
    static constexpr int BlocksDropAtTime = 3;
    static constexpr float BlockJumpPower = 5.0f;
    static constexpr float BlockLandedScale = 0.4f; // of a block thrown into a building
    static constexpr int MaxSpinDegrees = 184;      // each Euler angle of a flying block's spin
    static constexpr float CoinJumpPower = 2.0f;
    static constexpr float CoinFlightTime = 0.5f;

    using Transfers = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::TransferResource>,
                                             Engine::Ecs::Exc<General::Delay, General::LockedTile>>;
    using Ended = Engine::Ecs::EcsFilter<
        Engine::Ecs::Inc<General::TransferResource, General::TransferEndedTag, General::GarbagePile>,
        Engine::Ecs::Exc<General::Delay>>;

    ResourcesTransferringSystem();
    ~ResourcesTransferringSystem() override;

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Shared(_config);
        in.Shared(_playerConfig);
        in.Shared(_coins);
        in.Shared(_gameData);
        in.Shared(_time);
        in.Shared(_blocks);
        in.Shared(_runtime);
        in.Filter(_transfers);
        in.Filter(_ended);
    }
    void Init() override;
    void Run() override;
    // Flights still in the air land nowhere once the group is gone.
    void Destroy() override;

    // What the flights' callbacks reach; gone with the system, so a late callback does nothing.
    struct Flights;

private:
    void Unload(const General::TransferResource& transfer, float dt, Engine::Tween::TweenEngine* tweens);
    void PileToPile(const General::TransferResource& transfer, float dt, Engine::Tween::TweenEngine* tweens);
    void BuyTile(Engine::Ecs::Entity holder, const General::TransferResource& transfer,
                 Engine::Tween::TweenEngine* tweens);

    General::GameConfig* _config = nullptr;
    General::PileConfig* _playerConfig = nullptr;
    Pools::CoinsPool* _coins = nullptr;
    General::CurrentGameData* _gameData = nullptr;
    Modules::RootEcs::TimeService* _time = nullptr;
    Pools::GarbageBlocksPool* _blocks = nullptr;
    Engine::Scene::Runtime* _runtime = nullptr;
    Transfers* _transfers = nullptr;
    Ended* _ended = nullptr;
    std::shared_ptr<Flights> _flights;
    bool _reportedNoTweens = false;
    bool _reportedNoBlockPrefab = false;
    bool _reportedNoCoinPrefab = false;
};

} // namespace Modules::Quorvel::Tiles
