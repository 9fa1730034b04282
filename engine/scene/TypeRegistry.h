#pragma once
// Names for component and struct types, so documents can add and fill them by name.
// Each module registers its types with explicit calls (no static registration):
//
//   void RegisterPhysicsTypes(TypeRegistry& r) { r.Register<SphereCollider>("SphereCollider"); }
//
// The Runtime owns one (Runtime::Types()).

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace Engine::Scene {

class TypeRegistry {
public:
    // A component type (T derives from Component) or a described struct (T has static Describe).
    // A name taken by another type, or a second name for one type, logs an error; the first stays.
    template <class T> bool Register(std::string name);

    // Null when no type of that name is registered.
    const ComponentType* FindComponent(std::string_view name) const;
    const ValueType* FindStruct(std::string_view name) const;
    // The registered name of a component type; empty if it has none.
    const std::string& NameOf(const ComponentType& type) const;
    // Registered component names in alphabetical order (for "did you mean" messages).
    std::vector<std::string> ComponentNames() const;

private:
    bool RegisterComponent(std::string name, const ComponentType& type);
    bool RegisterStruct(std::string name, const ValueType& type);

    std::map<std::string, const ComponentType*, std::less<>> _components;
    std::map<const ComponentType*, std::string> _componentNames;
    std::map<std::string, const ValueType*, std::less<>> _structs;
};

template <class T> bool TypeRegistry::Register(std::string name) {
    if constexpr (std::is_base_of_v<Component, T>) {
        return RegisterComponent(std::move(name), ComponentTypeOf<T>());
    } else {
        static_assert(Describable<T>, "Register<T> needs a Component type or a struct with static Describe");
        return RegisterStruct(std::move(name), ValueTypeOf<T>());
    }
}

} // namespace Engine::Scene
