#pragma once

#include "engine/anim/Animator.h"
#include "engine/ecs/Entity.h"
#include "engine/ecs/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "src/view_hub/ViewComponent.h"

namespace Modules::Quorvel::General {

// On a piece that holds a trapped animal: spawning gives the entity an AnimalReference with the
// animal's animator and its call for help, freed when the piece is collected.
class GarbageAnimalViewComponent : public Modules::ViewHub::ViewComponent {
public:
    Engine::Scene::Ref<Engine::Anim::Animator> Animator;
    Engine::Scene::Ref<Engine::Scene::GameObject> Help;

    GarbageAnimalViewComponent() = default;
    GarbageAnimalViewComponent(const GarbageAnimalViewComponent& other)
        : ViewComponent(other), Animator(other.Animator), Help(other.Help) {}

    void EntityInit(Engine::Ecs::Entity ecsEntity, Engine::Ecs::World& ecsWorld, bool parentOnScene) override;

    static void Describe(Engine::Scene::TypeDesc<GarbageAnimalViewComponent>& d) {
        d.Field("Animator", &GarbageAnimalViewComponent::Animator)
            .Field("Help", &GarbageAnimalViewComponent::Help);
    }
};

} // namespace Modules::Quorvel::General
