/*
 * Draws a random index and scans forward from it for a living entity.
 */
#include "src/game/general/Extensions.h"

#include "engine/core/Random.h"
#include "engine/ecs/World.h"

namespace Modules::Quorvel::General {

Engine::Ecs::Entity Extensions::GetRandomEntity(Engine::Ecs::FilterBase& filter) {
    const int count = filter.Count();
    if (count == 0) return Engine::Ecs::Entity::Null();
    // With 4 members and a draw of 2, only indices 2 and 3 are tried.
    for (int i = Engine::Core::Random::Range(0, count); i < count; ++i) {
        const Engine::Ecs::Entity entity = filter.GetEntity(i);
        if (entity.IsAlive()) return entity;
    }
    return Engine::Ecs::Entity::Null();
}

} // namespace Modules::Quorvel::General
