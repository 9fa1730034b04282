#pragma once

#include "engine/anim/ParticleSystem.h"
#include "src/game/pools/GenericObjectPool.h"

namespace Modules::Quorvel::Pools {

// Particle effects: a returned effect is stopped (with its children), put back under the pool
// (world position kept), deactivated and queued.
class ParticlesPool : public GenericObjectPool<Engine::Anim::ParticleSystem> {
public:
    ParticlesPool() = default;
    ParticlesPool(const ParticlesPool& other) : GenericObjectPool(other) {}

    void ReturnToPool(Engine::Anim::ParticleSystem& objectToReturn) override;
};

} // namespace Modules::Quorvel::Pools
