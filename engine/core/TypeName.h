#pragma once
// Readable names of C++ types for error messages and reports ("Modules::Currency::WalletsFacade").

#include <string>
#include <typeindex>
#include <typeinfo>

namespace Engine::Core {

// Demangles a name as given by std::type_info::name(); returns it unchanged if it cannot.
std::string DemangledName(const char* mangled);

inline std::string DemangledName(const std::type_info& info) { return DemangledName(info.name()); }
inline std::string DemangledName(std::type_index index) { return DemangledName(index.name()); }

template <class T> std::string TypeName() { return DemangledName(typeid(T)); }

} // namespace Engine::Core
