/*
 * Reports a failed ECS check: prints message, condition and source position as one line on stderr,
 * flushes it, then aborts the process.
 */
#include "engine/ecs/TypeName.h"

#include <cstdio>
#include <string_view>

#include "engine/ecs/Assert.h"

namespace Engine::Ecs {

namespace Detail {

void AssertFailed(const char* condition, std::string_view message, const char* file, int line) {
    std::fprintf(stderr, "ECS: %.*s (failed: %s) at %s:%d\n", static_cast<int>(message.size()),
                 message.data(), condition, file, line);
    std::fflush(stderr);
    std::abort();
}

} // namespace Detail

} // namespace Engine::Ecs
