#pragma once

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Runtime.h"
#include "src/game/pools/PoolableVisuals.h"

namespace Modules::Quorvel::Pools {

// A scene behaviour holding a first-in-first-out queue of free, inactive copies of one template;
// its transform is the parent under which they wait. T is the component the pool hands out
// (PoolableVisuals, a ParticleSystem).
//
// Ownership: the pool made every object it holds and never destroys one. An object handed out by
// Get belongs to the caller until it comes back through ReturnToPool of the same pool; giving back
// an object twice is refused with an error (for PoolableVisuals), so it can never be handed out twice.
// Objects come out in the order they went in. A pool only grows: by AddObjects/Prewarm, and by one
// object whenever Get finds it empty (logged once per pool, as a warning naming it).
//
// Steady state allocates nothing: the queue is a ring that grows only when it is full.
template <class T> class GenericObjectPool : public Engine::Scene::Behaviour {
public:
    using Vector3 = Engine::Core::Vector3;

    GenericObjectPool() = default;
    // A copy (a scene copy of a pool template) starts with an empty queue.
    GenericObjectPool(const GenericObjectPool& other) : Behaviour(other) {}

    // Fills the queue up to `count` free objects at the world origin; a queue already holding
    // `count` or more only logs "Pool is already big enough!".
    void Prewarm(int count, const T& prefab) { PrewarmAt(count, prefab, Vector3::Zero()); }
    void PrewarmAt(int count, const T& prefab, Vector3 position) {
        const int queued = FreeCount();
        if (queued >= count) {
            Engine::Core::Log::Warning("Pool is already big enough!", Name());
            return;
        }
        AddObjects(count - queued, prefab, position);
    }

    // The oldest free object, inactive (activating it is the caller's decision). An empty pool first
    // makes one more at the world origin.
    virtual T& Get(const T& prefab) {
        DropDead();
        if (_count == 0) {
            if (!_warnedDry) {
                _warnedDry = true;
                Engine::Core::Log::Warning("Pool \"" + Name() +
                                               "\" ran out of free objects; it grows by one object each "
                                               "time that happens",
                                           Name());
            }
            AddObjects(1, prefab, Vector3::Zero());
        }
        T* object = PopFront();
        if constexpr (std::is_base_of_v<PoolableVisuals, T>) object->_inPool = false;
        return *object;
    }

    // Makes `count` copies of `prefab` at `position` (identity rotation) under the pool's transform,
    // inactive, at the back of the queue.
    void AddObjects(int count, const T& prefab, Vector3 position) {
        Engine::Scene::Runtime& runtime = GetRuntime();
        for (int i = 0; i < count; ++i) {
            T& copy =
                runtime.Instantiate(prefab, position, Engine::Core::Quaternion::Identity(), &GetTransform());
            copy.GetGameObject().SetActive(false);
            ++_created;
            Enqueue(copy);
        }
    }

    // Takes an object back: deactivates it and queues it (subclasses reset more first).
    virtual void ReturnToPool(T& objectToReturn) {
        objectToReturn.GetGameObject().SetActive(false);
        Enqueue(objectToReturn);
    }

    // Free objects waiting in the queue.
    int FreeCount() const { return static_cast<int>(_count); }
    // Objects made by this pool so far (free or handed out).
    int CreatedCount() const { return _created; }

protected:
    // False (and an error) when the object is already waiting in a pool: a second return would
    // let two callers own it.
    bool CanTakeBack(const T& object) const {
        if constexpr (std::is_base_of_v<PoolableVisuals, T>) {
            if (object._inPool) {
                Engine::Core::Log::Error("Pool \"" + Name() + "\": \"" + object.Name() +
                                             "\" is already in a pool; the second return is ignored",
                                         Name());
                return false;
            }
        }
        return true;
    }

    void Enqueue(T& object) {
        if (!CanTakeBack(object)) return;
        if constexpr (std::is_base_of_v<PoolableVisuals, T>) object._inPool = true;
        if (_count == _ring.size()) Grow();
        _ring[(_head + _count) % _ring.size()] = &object;
        ++_count;
    }

private:
    T* PopFront() {
        T* object = _ring[_head].Get();
        _ring[_head].Reset();
        _head = (_head + 1) % _ring.size();
        --_count;
        return object;
    }
    // Objects destroyed behind the pool's back (their scene went) read null: skip them.
    void DropDead() {
        while (_count > 0 && _ring[_head].Get() == nullptr) {
            _head = (_head + 1) % _ring.size();
            --_count;
        }
    }
    void Grow() {
        std::vector<Engine::Scene::Ref<T>> bigger(_ring.empty() ? 16 : _ring.size() * 2);
        for (std::size_t i = 0; i < _count; ++i)
            bigger[i] = std::move(_ring[(_head + i) % _ring.size()]);
        _ring = std::move(bigger);
        _head = 0;
    }

    std::vector<Engine::Scene::Ref<T>> _ring; // _objects: the free queue, _count entries from _head
    std::size_t _head = 0;
    std::size_t _count = 0;
    int _created = 0;
    bool _warnedDry = false;
};

} // namespace Modules::Quorvel::Pools
