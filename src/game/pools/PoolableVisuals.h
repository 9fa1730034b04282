#pragma once

#include "engine/scene/Behaviour.h"

namespace Modules::Quorvel::Pools {

template <class T> class GenericObjectPool;

// Marks a pooled coin or block template and gives its pool a typed handle to each copy. No fields.
class PoolableVisuals : public Engine::Scene::Behaviour {
public:
    PoolableVisuals() = default;
    // A copy is a new object that sits in no pool yet.
    PoolableVisuals(const PoolableVisuals& other) : Behaviour(other) {}

    // Waiting in a pool's queue (between ReturnToPool and the next Get).
    bool IsInPool() const { return _inPool; }

private:
    template <class T> friend class GenericObjectPool;
    bool _inPool = false;
};

} // namespace Modules::Quorvel::Pools
