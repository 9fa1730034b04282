/*
 * Drives an ordered list of members through injection, initialisation, runs and teardown. Init on
 * the outermost group resolves shared objects for the whole tree, then finds its direct members'
 * hooks by dynamic_cast, one pass per kind of hook. Run walks raw pointers collected by Init. A
 * Destroy that arrives meanwhile sets flags, which that group's outermost Run acts on when its
 * loop ends.
 */
#include "engine/ecs/EcsSystems.h"

#include <algorithm>

namespace Engine::Ecs {

std::string IEcsSystem::SystemName() const {
    // typeid of the dereferenced this gives the runtime class, so a system without an override
    // reports its own type.
    return DemangledName(typeid(*this));
}

EcsSystems::EcsSystems(World& world, std::string name) : _world(&world), _name(std::move(name)) {}

std::string EcsSystems::SystemName() const {
    return _name.empty() ? std::string("EcsSystems") : _name;
}

EcsSystems& EcsSystems::Add(std::unique_ptr<IEcsSystem> system) {
    QUORVEL_ECS_ASSERT(system != nullptr, "EcsSystems::Add of a null system");
    QUORVEL_ECS_ASSERT(!_injected, "EcsSystems::Add after Init of group '" + _name + "'");
    if (system == nullptr) return *this;
    if (const auto* group = dynamic_cast<const EcsSystems*>(system.get())) {
        QUORVEL_ECS_ASSERT(group->_world == _world,
                           "nested group '" + group->_name + "' is on another world");
        QUORVEL_ECS_ASSERT(group != this, "a group cannot contain itself");
    }
    _members.push_back(std::move(system));
    return *this;
}

EcsSystems& EcsSystems::Add(std::unique_ptr<EcsSystems> group) {
    // The explicit conversion selects the IEcsSystem overload; passing the group on unchanged
    // would call this one again.
    return Add(std::unique_ptr<IEcsSystem>(std::move(group)));
}

void EcsSystems::InjectErased(std::type_index type, void* object) {
    const auto same = [&](const EcsInjection& injection) { return injection.Type == type; };
    // Erasing first keeps one entry per type, and a null object then simply withdraws the earlier
    // one.
    std::erase_if(_own, same);
    if (object != nullptr) _own.push_back({type, object});
}

// Merges by exact type, top down: with A1 from the parent and own entries A2 and B1, the group
// hands out A1 and B1.
void EcsSystems::ResolveInjections(const std::vector<EcsInjection>* parent) {
    QUORVEL_ECS_ASSERT(!_injected, "group '" + _name + "' initialised twice or nested twice");
    _resolved = parent != nullptr ? *parent : std::vector<EcsInjection>{};
    for (const EcsInjection& own : _own) {
        const auto same = [&](const EcsInjection& injection) { return injection.Type == own.Type; };
        if (std::none_of(_resolved.begin(), _resolved.end(), same)) _resolved.push_back(own);
    }
    for (const auto& member : _members) {
        if (auto* group = dynamic_cast<EcsSystems*>(member.get())) {
            group->ResolveInjections(&_resolved);
        } else {
            EcsInjector injector(*_world, _resolved, member->SystemName());
            member->Declare(injector);
        }
    }
    // Set last: if a Declare throws, this stays false and Init stops before setting _initialized,
    // so Destroy on this group remains a no-op.
    _injected = true;
}

void EcsSystems::Init() {
    QUORVEL_ECS_ASSERT(!_initialized, "EcsSystems::Init called twice on group '" + _name + "'");
    if (_initialized) return;
    if (!_injected) ResolveInjections(nullptr); // outermost group: the whole tree at once
    // Set before the hooks run, so Destroy still reaches the members after one of them has thrown.
    _initialized = true;
    _runSystems.clear();
    for (const auto& member : _members)
        if (auto* system = dynamic_cast<IEcsRunSystem*>(member.get())) _runSystems.push_back(system);
    for (const auto& member : _members)
        if (auto* system = dynamic_cast<IEcsPreInitSystem*>(member.get())) system->PreInit();
    for (const auto& member : _members)
        if (auto* system = dynamic_cast<IEcsInitSystem*>(member.get())) system->Init();
}

void EcsSystems::Run() {
    QUORVEL_ECS_ASSERT(_initialized && !_destroyed && !_destroyRequested,
                       "EcsSystems::Run outside Init..Destroy of group '" + _name + "'");
    if (!_initialized || _destroyed || _destroyRequested) return;
    ++_runDepth;
    for (std::size_t i = 0; i < _runSystems.size() && !_destroyRequested && !_stopRequested; ++i)
        _runSystems[i]->Run();
    // If Run is re-entered on the same group, inner calls leave the flags set so that the outer
    // loops stop as well.
    if (--_runDepth > 0) return;
    _stopRequested = false;
    if (_destroyRequested) DestroyNow();
}

void EcsSystems::StopRun() {
    // An idle group is passed over: a flag left set there would make its next Run skip its
    // members.
    if (_runDepth == 0) return;
    _stopRequested = true;
    for (const auto& member : _members)
        if (auto* group = dynamic_cast<EcsSystems*>(member.get())) group->StopRun();
}

void EcsSystems::Destroy() {
    if (!_initialized || _destroyed) return;
    if (_runDepth > 0) {
        _destroyRequested = true;
        StopRun(); // a nested group that runs now stops too
        return;
    }
    DestroyNow();
}

void EcsSystems::DestroyNow() {
    // Marked first, so a hook that calls Destroy again returns at the guard.
    _destroyed = true;
    _runSystems.clear();
    for (auto member = _members.rbegin(); member != _members.rend(); ++member)
        if (auto* system = dynamic_cast<IEcsDestroySystem*>(member->get())) system->Destroy();
    for (auto member = _members.rbegin(); member != _members.rend(); ++member)
        if (auto* system = dynamic_cast<IEcsPostDestroySystem*>(member->get())) system->PostDestroy();
}

} // namespace Engine::Ecs
