#pragma once

#include "src/game/pools/GenericObjectPool.h"
#include "src/game/pools/PoolableVisuals.h"

namespace Modules::Quorvel::Pools {

// The coins that fly to the money counter. A returned coin keeps its parent and position: it is
// deactivated and its tweens are killed without completing.
class CoinsPool : public GenericObjectPool<PoolableVisuals> {
public:
    CoinsPool() = default;
    CoinsPool(const CoinsPool& other) : GenericObjectPool(other) {}

    void ReturnToPool(PoolableVisuals& objectToReturn) override;
};

} // namespace Modules::Quorvel::Pools
