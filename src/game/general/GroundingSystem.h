#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "engine/physics/Layers.h"
#include "src/game/general/Components.h"
#include "src/view_hub/SceneView.h"

namespace Engine::Physics {
class PhysicsWorld;
}
namespace Engine::Scene {
class Runtime;
}

namespace Modules::Quorvel::General {

// Marks characters standing on ground with GroundedTag, every frame, by a ray straight down against
// the ground layers: from 2 units above a player's scene position, from a bot's scene position
// itself, at most 10 units long. A hit adds the tag (kept if present), a miss removes it. Runs right
// before WavesSystem.
//
// Needs the Runtime injected into its group (Engine::Scene::Runtime) for the runtime's
// PhysicsWorld; without a PhysicsWorld it logs one error at Init and no character is grounded.
class GroundingSystem final : public Engine::Ecs::IEcsInitSystem, public Engine::Ecs::IEcsRunSystem {
public:
    static constexpr float PlayerRayLift = 2.0f;
    static constexpr float RayLength = 10.0f;
    static constexpr int DefaultGroundMask = 2048; // layer 11

    using Players = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<PlayerComponent, Modules::ViewHub::SceneView>>;
    using Bots = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<Bot, Modules::ViewHub::SceneView>>;

    // layerMask: the ground layers, one bit per layer.
    explicit GroundingSystem(int layerMask = DefaultGroundMask) : _layer(layerMask) {}

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Filter(_player);
        in.Filter(_bots);
        in.Shared(_runtime);
    }
    void Init() override;
    void Run() override;

private:
    // Whether the ray from `origin` hits ground.
    bool HitsGround(Engine::Core::Vector3 origin) const;
    template <class F> void Mark(F& filter, float lift);

    Players* _player = nullptr;
    Bots* _bots = nullptr;
    int _layer;
    Engine::Scene::Runtime* _runtime = nullptr;
    Engine::Physics::PhysicsWorld* _physics = nullptr;
};

} // namespace Modules::Quorvel::General
