/*
 * Keeps the registry that links document type names to C++ config types. Two maps are filled
 * together, name to description and C++ type to name, so each type has one name and each name one
 * type. Registration makes all its checks before touching either map, so a refusal leaves both
 * unchanged.
 */
#include "engine/scene/ConfigAsset.h"

#include "engine/core/Log.h"

namespace Engine::Scene {

bool ConfigAssetTypes::RegisterType(std::string name, const ConfigAssetType& type) {
    if (name.empty() || name == "Scene" || name == "Prefab" || name == "Manifest") {
        Core::Log::Error("Config asset name \"" + name + "\" is reserved for document kinds; " + type.CppName +
                         " not registered");
        return false;
    }
    if (auto it = _byName.find(name); it != _byName.end()) {
        // Registering the same type under the same name again counts as success, so repeated setup
        // code does no harm.
        if (it->second.Info == type.Info) {
            return true;
        }
        Core::Log::Error("Config asset name \"" + name + "\" is already registered for " + it->second.CppName +
                         "; " + type.CppName + " not registered");
        return false;
    }
    if (auto it = _names.find(std::type_index(*type.Info)); it != _names.end()) {
        Core::Log::Error(type.CppName + " is already registered as \"" + it->second +
                         "\"; not registered again as \"" + name + "\"");
        return false;
    }
    // The name goes into a copy because the description passed in is shared by every registry.
    ConfigAssetType copy = type;
    copy.Name = name;
    _names.emplace(std::type_index(*type.Info), name);
    _byName.emplace(std::move(name), std::move(copy));
    return true;
}

const ConfigAssetType* ConfigAssetTypes::Find(std::string_view name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : &it->second;
}

// Matches the exact type only: a class derived from a registered one is not found through its
// base.
const ConfigAssetType* ConfigAssetTypes::Find(const std::type_info& info) const {
    auto it = _names.find(std::type_index(info));
    return it == _names.end() ? nullptr : Find(it->second);
}

std::vector<std::string> ConfigAssetTypes::Names() const {
    std::vector<std::string> names;
    names.reserve(_byName.size());
    for (const auto& [name, type] : _byName) {
        names.push_back(name);
    }
    return names;
}

} // namespace Engine::Scene
