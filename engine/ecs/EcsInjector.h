#pragma once
// EcsInjector: what a system's Declare() uses to have its fields filled at the group's Init.

#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/ecs/Filter.h"
#include "engine/ecs/TypeName.h"
#include "engine/ecs/World.h"

namespace Engine::Ecs {

// Thrown by EcsSystems::Init when a system asks for a shared object nobody injected, before any
// PreInit hook runs. what(): "<system>: nothing injected of type <type>".
class EcsInjectionError : public std::runtime_error {
public:
    EcsInjectionError(std::string systemName, std::string typeName)
        : std::runtime_error(systemName + ": nothing injected of type " + typeName),
          _systemName(std::move(systemName)), _typeName(std::move(typeName)) {}
    const std::string& SystemName() const { return _systemName; }
    const std::string& TypeName() const { return _typeName; }

private:
    std::string _systemName;
    std::string _typeName;
};

// A group's shared objects, keyed by the exact type they were injected under.
struct EcsInjection {
    std::type_index Type;
    void* Object;
};

class EcsInjector {
public:
    // The group's world.
    void World(Ecs::World*& field) { field = _world; }
    // The world's shared filter of the field's type, e.g. EcsFilter<Inc<A, B>, Exc<C>>*.
    template <EcsFilterType F> void Filter(F*& field) {
        field = &_world->GetFilter<typename F::IncType, typename F::ExcType>();
    }
    // The object injected under exactly T into this group or one of its parents.
    // @throws EcsInjectionError when there is none.
    template <class T> void Shared(T*& field) {
        field = static_cast<T*>(Find(typeid(T)));
        if (field == nullptr) throw EcsInjectionError(_systemName, Ecs::TypeName<T>());
    }
    // As Shared, but leaves nullptr when nothing was injected under T.
    template <class T> void OptionalShared(T*& field) { field = static_cast<T*>(Find(typeid(T))); }

    const std::string& SystemName() const { return _systemName; }

private:
    friend class EcsSystems;
    EcsInjector(Ecs::World& world, const std::vector<EcsInjection>& injections, std::string systemName)
        : _world(&world), _injections(&injections), _systemName(std::move(systemName)) {}

    void* Find(std::type_index type) const {
        for (const EcsInjection& injection : *_injections)
            if (injection.Type == type) return injection.Object;
        return nullptr;
    }

    Ecs::World* _world;
    const std::vector<EcsInjection>* _injections;
    std::string _systemName;
};

} // namespace Engine::Ecs
