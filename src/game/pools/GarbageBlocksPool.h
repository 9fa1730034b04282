#pragma once

#include "src/game/pools/GenericObjectPool.h"
#include "src/game/pools/PoolableVisuals.h"

namespace Modules::Quorvel::Pools {

// The blocks of every pile. A returned block is reset whatever it was doing: inactive, local scale
// one, back under the pool (world position kept), world rotation identity, its tweens (a jump, a
// spin, the sequences holding them) killed without completing, so no callback of a flight it was
// on runs any more.
class GarbageBlocksPool : public GenericObjectPool<PoolableVisuals> {
public:
    GarbageBlocksPool() = default;
    GarbageBlocksPool(const GarbageBlocksPool& other) : GenericObjectPool(other) {}

    void ReturnToPool(PoolableVisuals& objectToReturn) override;
};

} // namespace Modules::Quorvel::Pools
