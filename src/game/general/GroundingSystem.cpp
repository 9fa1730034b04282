/*
 * Refreshes the grounded tag that decides whether WavesSystem floats a body or lowers it to the
 * ground. Each frame Run fetches the physics service, then Mark casts one ray per character for
 * players and bots in turn.
 */
#include "src/game/general/GroundingSystem.h"

#include <cstdint>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Runtime.h"

namespace Modules::Quorvel::General {

using Engine::Core::Vector3;

void GroundingSystem::Init() {
    if (Engine::Physics::PhysicsWorld::Find(*_runtime) == nullptr)
        Engine::Core::Log::Error(
            "GroundingSystem: the runtime has no PhysicsWorld; no character will stand on ground");
}

// Needs _physics to be non-null, which Run checks before calling Mark.
bool GroundingSystem::HitsGround(Vector3 origin) const {
    return _physics->Raycast(origin, Vector3::Down(), RayLength,
                             Engine::Physics::LayerMask(static_cast<std::uint32_t>(_layer)));
}

// With a scene position at y = 1, a player's ray spans y = 3 to -7 and a bot's 1 to -9.
template <class F> void GroundingSystem::Mark(F& filter, float lift) {
    for (int i : filter) {
        const Engine::Scene::Transform* transform =
            filter.template Get<Modules::ViewHub::SceneView>(i).Transform.Get();
        if (transform == nullptr) continue; // its object is gone: nothing to stand
        const Engine::Ecs::Entity entity = filter.GetEntity(i);
        if (HitsGround(transform->Position() + Vector3{0.0f, lift, 0.0f}))
            entity.template Get<GroundedTag>();
        else
            entity.template Del<GroundedTag>();
    }
}

void GroundingSystem::Run() {
    // Looked up each frame (a short list): the service may go before the play scene does.
    _physics = Engine::Physics::PhysicsWorld::Find(*_runtime);
    // Tags set earlier stay as they are.
    if (_physics == nullptr) return;
    Mark(*_player, PlayerRayLift);
    Mark(*_bots, 0.0f);
}

} // namespace Modules::Quorvel::General
