/*
 * Spawns a copy of an effect where a press meets the physics world, looking up the effect, camera
 * and physics afresh on each press.
 */
#include "src/utils/TapFX.h"

#include "engine/camera/Camera.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Runtime.h"
#include "src/user_input/PrimaryPointer.h"

namespace Modules::Utils {

void TapFX::OnPointerDown(const Engine::Ui::PointerEventData& /*event*/) {
    Engine::Scene::Runtime& runtime = GetRuntime();
    const Engine::Scene::GameObject* effect = Effect.Get();
    Engine::Camera::Camera* camera = Engine::Camera::Camera::Main(runtime);
    Engine::Physics::PhysicsWorld* physics = Engine::Physics::PhysicsWorld::Find(runtime);
    // An unset Effect also ends the press here, before the camera and physics pointers are used.
    if (effect == nullptr || camera == nullptr || physics == nullptr) return;
    const Engine::Camera::Ray ray =
        camera->ScreenPointToRay(Modules::UserInput::PrimaryPointer(runtime).Current().Position);
    Engine::Physics::RaycastHit hit;
    // `hit` is read only after a successful cast, so a miss spawns nothing.
    if (!physics->Raycast(ray.Origin, ray.Direction, hit)) return;
    runtime.Instantiate(*effect, hit.Point, Engine::Core::Quaternion::Identity());
}

} // namespace Modules::Utils
