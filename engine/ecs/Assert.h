#pragma once
// Precondition checks of the ECS. A broken precondition is a programmer's mistake: debug builds stop
// with a message, release builds skip the check (every caller then takes a harmless path: a stale
// handle reads a scratch record, a dead entity is left untouched).

#include <string_view>

namespace Engine::Ecs::Detail {

[[noreturn]] void AssertFailed(const char* condition, std::string_view message, const char* file, int line);

} // namespace Engine::Ecs::Detail

#ifndef NDEBUG
#define QUORVEL_ECS_ASSERT(condition, message)                                                               \
    ((condition) ? static_cast<void>(0)                                                                      \
                 : ::Engine::Ecs::Detail::AssertFailed(#condition, (message), __FILE__, __LINE__))
#else
#define QUORVEL_ECS_ASSERT(condition, message) static_cast<void>(sizeof(!(condition))) // unevaluated
#endif
