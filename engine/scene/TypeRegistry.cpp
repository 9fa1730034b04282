/*
 * Maps names to type descriptors for components and structs, and component descriptors back to
 * their names. Registration checks for conflicts before it writes, so a refused call leaves the
 * maps unchanged. Types are compared by descriptor address and only pointers are stored, so each
 * descriptor must outlive the registry.
 */
#include "engine/scene/TypeRegistry.h"

#include "engine/core/Log.h"

namespace Engine::Scene {

bool TypeRegistry::RegisterComponent(std::string name, const ComponentType& type) {
    if (auto it = _components.find(name); it != _components.end()) {
        // Repeating the same registration counts as success, so a module may register its types
        // twice.
        if (it->second == &type) {
            return true;
        }
        Core::Log::Error("Component name \"" + name + "\" is already registered for " + it->second->CppName +
                         "; " + type.CppName + " not registered");
        return false;
    }
    // The name is free, but the type may already have another one; NameOf can return only one name
    // per type.
    if (auto it = _componentNames.find(&type); it != _componentNames.end()) {
        Core::Log::Error(type.CppName + " is already registered as \"" + it->second +
                         "\"; not registered again as \"" + name + "\"");
        return false;
    }
    // This copies the name and must come before the next line, which moves it away.
    _componentNames.emplace(&type, name);
    _components.emplace(std::move(name), &type);
    return true;
}

bool TypeRegistry::RegisterStruct(std::string name, const ValueType& type) {
    if (auto it = _structs.find(name); it != _structs.end()) {
        if (it->second == &type) {
            return true;
        }
        Core::Log::Error("Type name \"" + name + "\" is already registered for " + it->second->Name + "; " +
                         type.Name + " not registered");
        return false;
    }
    _structs.emplace(std::move(name), &type);
    return true;
}

const ComponentType* TypeRegistry::FindComponent(std::string_view name) const {
    auto it = _components.find(name);
    return it == _components.end() ? nullptr : it->second;
}

const ValueType* TypeRegistry::FindStruct(std::string_view name) const {
    auto it = _structs.find(name);
    return it == _structs.end() ? nullptr : it->second;
}

const std::string& TypeRegistry::NameOf(const ComponentType& type) const {
    // Static, so the reference returned for an unregistered type stays valid after the call.
    static const std::string empty;
    auto it = _componentNames.find(&type);
    return it == _componentNames.end() ? empty : it->second;
}

std::vector<std::string> TypeRegistry::ComponentNames() const {
    std::vector<std::string> names;
    names.reserve(_components.size());
    // std::map iterates in key order, which yields the sorted result without a sort.
    for (const auto& [name, type] : _components) {
        names.push_back(name);
    }
    return names;
}

} // namespace Engine::Scene
