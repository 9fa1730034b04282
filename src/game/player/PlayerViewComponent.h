#pragma once

#include "engine/anim/ParticleSystem.h"
#include "engine/ecs/Entity.h"
#include "engine/ecs/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "src/view_hub/ViewComponent.h"

namespace Modules::Quorvel::Player {

// On the player's scene template: the parts PlayerMovementSystem and the waves work with. Spawning
// gives the entity a PlayerComponent with these five references.
class PlayerViewComponent : public Modules::ViewHub::ViewComponent {
public:
    // Moves the character over the walkable area; its transform is the character's root.
    Engine::Scene::Ref<Engine::Nav::NavAgent> Agent;
    // The visual body, bobbed by the waves.
    Engine::Scene::Ref<Engine::Scene::Transform> Visuals;
    // Spray while moving on water.
    Engine::Scene::Ref<Engine::Anim::ParticleSystem> WaterParticles;
    // Rings around the character on water; shown or hidden as an object.
    Engine::Scene::Ref<Engine::Anim::ParticleSystem> Ripples;
    // Dust while moving on ground.
    Engine::Scene::Ref<Engine::Anim::ParticleSystem> GroundParticles;

    PlayerViewComponent() = default;
    PlayerViewComponent(const PlayerViewComponent& other)
        : ViewComponent(other), Agent(other.Agent), Visuals(other.Visuals),
          WaterParticles(other.WaterParticles), Ripples(other.Ripples),
          GroundParticles(other.GroundParticles) {}

    void EntityInit(Engine::Ecs::Entity ecsEntity, Engine::Ecs::World& ecsWorld, bool parentOnScene) override;

    static void Describe(Engine::Scene::TypeDesc<PlayerViewComponent>& d) {
        d.Field("Agent", &PlayerViewComponent::Agent)
            .Field("Visuals", &PlayerViewComponent::Visuals)
            .Field("WaterParticles", &PlayerViewComponent::WaterParticles)
            .Field("Ripples", &PlayerViewComponent::Ripples)
            .Field("GroundParticles", &PlayerViewComponent::GroundParticles);
    }
};

} // namespace Modules::Quorvel::Player
