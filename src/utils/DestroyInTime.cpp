/*
 * Awake starts a routine that destroys the object after a delay; LifeTime is read once there, so
 * later changes do not alter the wait.
 */
#include "src/utils/DestroyInTime.h"

#include "engine/scene/Runtime.h"

namespace Modules::Utils {

void DestroyInTime::Awake() {
    StartRoutine(DestroyLater(LifeTime));
}

Engine::Scene::Routine DestroyInTime::DestroyLater(float seconds) {
    co_await Engine::Scene::WaitForSeconds(seconds);
    GetRuntime().Destroy(GetGameObject());
}

} // namespace Modules::Utils
