/*
 * Links a spawned entity to its visual, then varies that visual's size and orientation.
 */
#include "src/game/general/GarbageTemplate.h"

#include "engine/core/Random.h"
#include "src/game/general/Components.h"

namespace Modules::Quorvel::General {

using Engine::Core::Random;

void GarbageTemplate::OnSpawn(Engine::Ecs::Entity entity, Engine::Ecs::World& world) {
    ViewElement::OnSpawn(entity, world);
    // Stored before the null check, so the entity has its Garbage even without a visual.
    entity.Get<Garbage>().Visuals = Visuals;
    Engine::Scene::Transform* visuals = Visuals.Get();
    if (visuals == nullptr) return;
    // Multiplies the current scale: 2 with a factor of 1.5 becomes 3.
    if (RandomScale)
        visuals->SetLocalScale(visuals->LocalScale() * Random::Range(MinScaleFactor, MaxScaleFactor));
    visuals->SetEulerAngles({Random::Range(MinRotation.x, MaxRotation.x),
                             Random::Range(MinRotation.y, MaxRotation.y),
                             Random::Range(MinRotation.z, MaxRotation.z)});
}

} // namespace Modules::Quorvel::General
