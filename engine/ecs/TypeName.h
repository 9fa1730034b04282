#pragma once
// Readable type names for the ECS's error messages and debug reports ("Modules::Quorvel::PlayerComponent").

#include <string>
#include <typeinfo>

namespace Engine::Ecs {

// Demangles a name as given by std::type_info::name(); returns it unchanged if it cannot.
std::string DemangledName(const char* mangled);

inline std::string DemangledName(const std::type_info& info) {
    return DemangledName(info.name());
}

template <class T> std::string TypeName() {
    return DemangledName(typeid(T));
}

} // namespace Engine::Ecs
