#include "engine/ecs/TypeName.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string_view>

#include "engine/ecs/Assert.h"

namespace Engine::Ecs {

namespace {

// libc++ keeps the standard library in an inline ABI namespace ("std::__1::", "std::__2::" in the
// browser build); names read the same with every standard library without it. (The core library's
// DemangledName does the same; the ECS links nothing but the standard library.)
std::string WithoutAbiNamespace(std::string name) {
    static constexpr std::string_view prefix = "std::__";
    std::size_t at = 0;
    while ((at = name.find(prefix, at)) != std::string::npos) {
        std::size_t end = at + prefix.size();
        while (end < name.size() && name[end] >= '0' && name[end] <= '9')
            ++end;
        if (end > at + prefix.size() && name.compare(end, 2, "::") == 0)
            name.erase(at + 5, end + 2 - (at + 5)); // keep "std::"
        else
            at = end;
    }
    return name;
}

} // namespace

std::string DemangledName(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && out ? WithoutAbiNamespace(out.get()) : std::string(mangled);
}

namespace Detail {

void AssertFailed(const char* condition, std::string_view message, const char* file, int line) {
    std::fprintf(stderr, "ECS: %.*s (failed: %s) at %s:%d\n", static_cast<int>(message.size()),
                 message.data(), condition, file, line);
    std::fflush(stderr);
    std::abort();
}

} // namespace Detail

} // namespace Engine::Ecs
