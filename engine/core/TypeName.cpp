/*
 * Turns mangled C++ type names into readable text through the C++ ABI's demangler.
 */
#include "engine/core/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace Engine::Core {

std::string DemangledName(const char* mangled) {
    int status = 0;
    // The demangler returns malloc'd memory, hence std::free as deleter.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(mangled);
}

} // namespace Engine::Core
