#pragma once

#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/ecs/Entity.h"
#include "engine/ecs/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "src/view_hub/ViewComponent.h"

namespace Modules::Quorvel::Bots {

// On the bot's template. Spawning gives the entity a Bot whose route is the world positions of
// PathPoints in list order (each point is detached from its parent, so the route stays where the
// bot was spawned), an empty GetNewBotTarget (the first destination is chosen in the same frame's
// target run) and an avoidance priority drawn from 10 ... 99, so that two bots rarely share one and
// one of them gives way.
class BotViewComponent : public Modules::ViewHub::ViewComponent {
public:
    static constexpr int MinPriority = 10;
    static constexpr int MaxPriority = 99;

    Engine::Scene::Ref<Engine::Nav::NavAgent> Agent;
    std::vector<Engine::Scene::Ref<Engine::Scene::Transform>> PathPoints;
    Engine::Scene::Ref<Engine::Scene::Transform> Visuals; // the body the waves bob
    Engine::Scene::Ref<Engine::Anim::ParticleSystem> WaterParticles;
    Engine::Scene::Ref<Engine::Anim::ParticleSystem> Ripples;
    Engine::Scene::Ref<Engine::Anim::ParticleSystem> GroundParticles;

    BotViewComponent() = default;
    BotViewComponent(const BotViewComponent& other)
        : ViewComponent(other), Agent(other.Agent), PathPoints(other.PathPoints), Visuals(other.Visuals),
          WaterParticles(other.WaterParticles), Ripples(other.Ripples),
          GroundParticles(other.GroundParticles) {}

    void EntityInit(Engine::Ecs::Entity ecsEntity, Engine::Ecs::World& ecsWorld, bool parentOnScene) override;

    static void Describe(Engine::Scene::TypeDesc<BotViewComponent>& d) {
        d.Field("Agent", &BotViewComponent::Agent)
            .Field("PathPoints", &BotViewComponent::PathPoints)
            .Field("Visuals", &BotViewComponent::Visuals)
            .Field("WaterParticles", &BotViewComponent::WaterParticles)
            .Field("Ripples", &BotViewComponent::Ripples)
            .Field("GroundParticles", &BotViewComponent::GroundParticles);
    }
};

} // namespace Modules::Quorvel::Bots
