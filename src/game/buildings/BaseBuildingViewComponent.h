#pragma once

#include "engine/anim/Animator.h"
#include "engine/ecs/Entity.h"
#include "engine/ecs/World.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "src/view_hub/ViewComponent.h"

namespace Modules::Quorvel::Buildings {

// On the base building's template: gives the entity a BaseBuilding with the disposal point's world
// position as it is at spawn time (the building does not move) and the animator that opens the
// intake for each block thrown in.
class BaseBuildingViewComponent : public Modules::ViewHub::ViewComponent {
public:
    Engine::Scene::Ref<Engine::Scene::Transform> GarbageDisposalPoint;
    Engine::Scene::Ref<Engine::Anim::Animator> Animator;

    BaseBuildingViewComponent() = default;
    BaseBuildingViewComponent(const BaseBuildingViewComponent& other)
        : ViewComponent(other), GarbageDisposalPoint(other.GarbageDisposalPoint), Animator(other.Animator) {}

    // Without a disposal point the blocks fly to the building's own position (an error says so).
    void EntityInit(Engine::Ecs::Entity ecsEntity, Engine::Ecs::World& ecsWorld, bool parentOnScene) override;

    static void Describe(Engine::Scene::TypeDesc<BaseBuildingViewComponent>& d) {
        d.Field("GarbageDisposalPoint", &BaseBuildingViewComponent::GarbageDisposalPoint)
            .Field("Animator", &BaseBuildingViewComponent::Animator);
    }
};

} // namespace Modules::Quorvel::Buildings
