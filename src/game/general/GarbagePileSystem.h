#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/game/general/GameConfig.h"
#include "src/game/general/PileConfig.h"
#include "src/game/pools/GarbageBlocksPool.h"

namespace Modules::Quorvel::General {

// Turns AddGarbageToPileSignal into placed blocks, then keeps every pile within its capacity.
//
// Placing, per carrier with a signal, Value times (nothing for Value <= 0), with the carrier's
// configuration (CurrentGameData::GetPileConfig) and s its spacing: when ColumnInd equals the width
// the row wraps (ColumnInd 0, RowInd + 1; RowInd equal to the depth wraps to the next layer); a
// block from the blocks pool goes under BlocksParent at local (ColumnInd, LayerInd, RowInd) * s
// with identity local rotation, active, on top of Blocks; ColumnInd + 1. Rows fill along x, the
// rows of a layer along z, layers climb without limit.
//
// Trim, after all signals, for every pile: blocks above MaxGarbage are popped from the top and
// returned to the pool. The indices stay, so the next block leaves a gap; no counter changes.
//
// A carrier whose BlocksParent is gone gets no blocks (one error per run that meets one); a block
// template without PoolableVisuals places nothing (one error, once).
class GarbagePileSystem final : public Engine::Ecs::IEcsRunSystem {
public:
    using Pending = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<GarbagePile, AddGarbageToPileSignal>>;
    using Piles = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<GarbagePile>>;

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Shared(_data);
        in.Shared(_config);
        in.Shared(_playerConfig);
        in.Shared(_blocks);
        in.World(_world);
        in.Filter(_pending);
        in.Filter(_piles);
    }
    void Run() override;

    // Places `count` blocks on `pile` by the layout of `config` (the placing step above).
    static void Place(GarbagePile& pile, int count, const PileConfig& config, Pools::GarbageBlocksPool& pool,
                      const Pools::PoolableVisuals& prefab);

private:
    const Pools::PoolableVisuals* BlockPrefab();

    CurrentGameData* _data = nullptr;
    GameConfig* _config = nullptr;
    PileConfig* _playerConfig = nullptr;
    Pools::GarbageBlocksPool* _blocks = nullptr;
    Engine::Ecs::World* _world = nullptr;
    Pending* _pending = nullptr;
    Piles* _piles = nullptr;
    bool _reportedPrefab = false;
};

} // namespace Modules::Quorvel::General
