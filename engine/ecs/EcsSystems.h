#pragma once
// EcsSystems: an ordered, optionally named group of systems and nested groups on one world.

#include <memory>
#include <span>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/ecs/Assert.h"
#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"

namespace Engine::Ecs {

// Build it (Add, OneFrame, Inject), then Init() once, Run() once per frame, Destroy() once, while the
// world is alive. A group is itself a system, so groups nest: add a group to another before Init.
//
// Init() on the outermost group:
//   1. resolves injections for the whole tree: each nested group gets a copy of its parent's objects,
//      and for one type the PARENT's object wins over the nested group's own; then calls every
//      system's Declare in member order, depth first. A missing shared object throws
//      EcsInjectionError here, before any hook runs;
//   2. PreInit of each direct member, in member order;
//   3. Init of each direct member, in member order; a nested group runs its own PreInit and Init
//      passes inside its Init. So Init hooks run in the same order as Run hooks.
// Run(): members in order, nested groups in place.
// Destroy(): Destroy of each member in reverse order (a nested group destroys its members, and then
//   post-destroys them, inside its Destroy), then PostDestroy of each member in reverse order.
//   Destroy does nothing before a successful injection or the second time. Destroy called while the
//   group runs (by one of its systems) stops the run after the current member and takes effect when
//   Run returns: no member is destroyed under its own Run.
//
// Members cannot be added after Init. The group does not destroy itself: call Destroy() before the
// world's Destroy().
class EcsSystems final : public IEcsInitSystem, public IEcsRunSystem, public IEcsDestroySystem {
public:
    explicit EcsSystems(World& world, std::string name = "");
    EcsSystems(const EcsSystems&) = delete;
    EcsSystems& operator=(const EcsSystems&) = delete;

    const std::string& Name() const { return _name; }
    World& GetWorld() const { return *_world; }

    EcsSystems& Add(std::unique_ptr<IEcsSystem> system);
    EcsSystems& Add(std::unique_ptr<EcsSystems> group);
    // Constructs T(args...) as the next member and returns it.
    template <class T, class... Args> T& Add(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        Add(std::unique_ptr<IEcsSystem>(std::move(system)));
        return ref;
    }

    // Places, at this point of the group, a step that removes T from every entity carrying it (cost
    // per carrier). A component added after the step has run lives until the step runs again.
    template <class T> EcsSystems& OneFrame();

    // Registers a shared object under exactly T for the systems of this group and its nested groups
    // (not owned; it must outlive the group). A second Inject of the same T replaces the first; a null
    // object counts as nothing injected.
    template <class T> EcsSystems& Inject(T* object) {
        QUORVEL_ECS_ASSERT(!_injected, "EcsSystems::Inject after Init");
        InjectErased(typeid(T), static_cast<void*>(object));
        return *this;
    }

    void Init() override;
    void Run() override;
    void Destroy() override;

    std::span<const std::unique_ptr<IEcsSystem>> Members() const { return _members; }
    bool IsRunning() const { return _runDepth > 0; }
    bool IsDestroyed() const { return _destroyed; }
    // The group's name, or "EcsSystems" when it has none.
    std::string SystemName() const override;

private:
    void InjectErased(std::type_index type, void* object);
    void ResolveInjections(const std::vector<EcsInjection>* parent);

    World* _world;
    std::string _name;
    std::vector<std::unique_ptr<IEcsSystem>> _members;
    std::vector<EcsInjection> _own;      // injected into this group
    std::vector<EcsInjection> _resolved; // the parent's, then own ones of other types
    std::vector<IEcsRunSystem*> _runSystems;
    void DestroyNow();
    void StopRun();

    int _runDepth = 0;
    bool _destroyRequested = false;
    bool _stopRequested = false;
    bool _injected = false;
    bool _initialized = false;
    bool _destroyed = false;
};

namespace Detail {
template <class T> class OneFrameSystem final : public IEcsRunSystem {
public:
    explicit OneFrameSystem(World& world) : _world(&world) {}
    void Run() override { _world->RemoveAll<T>(); }
    std::string SystemName() const override { return "OneFrame<" + TypeName<T>() + ">"; }

private:
    World* _world;
};
} // namespace Detail

template <class T> EcsSystems& EcsSystems::OneFrame() {
    _world->GetPool<T>(); // created now: the step never allocates while running
    return Add(std::unique_ptr<IEcsSystem>(std::make_unique<Detail::OneFrameSystem<T>>(*_world)));
}

} // namespace Engine::Ecs
