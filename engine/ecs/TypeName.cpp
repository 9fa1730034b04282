#include "engine/ecs/TypeName.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

#include "engine/ecs/Assert.h"

namespace Engine::Ecs {

std::string DemangledName(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(mangled);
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
