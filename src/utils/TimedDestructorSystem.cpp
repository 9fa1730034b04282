/*
 * Counts down the time left on tagged entities, writing it back through a reference into the
 * component, and destroys those that run out.
 */
#include "src/utils/TimedDestructorSystem.h"

namespace Modules::Utils {

void TimedDestructorSystem::Run() {
    for (int i : *_filter) {
        const Engine::Ecs::Entity entity = _filter->GetEntity(i);
        if (!entity.IsAlive()) continue; // destroyed earlier in this iteration
        float& left = _filter->Get<DestroyTag>(i).DestroyTime;
        left -= _time->DeltaTime;
        if (left <= 0.0f) entity.Destroy();
    }
}

} // namespace Modules::Utils
