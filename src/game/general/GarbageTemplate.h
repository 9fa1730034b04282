#pragma once

#include "engine/core/Vector3.h"
#include "engine/ecs/Entity.h"
#include "engine/ecs/World.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "src/view_hub/ViewElement.h"

namespace Modules::Quorvel::General {

// The template of one floating garbage piece. Spawning it (after the ViewElement's binding) gives
// the entity a Garbage with these Visuals; with RandomScale the visual's local scale is multiplied
// by one factor drawn from 0.8 ... 1.5 on all axes, and its world Euler angles are drawn per axis
// between MinRotation and MaxRotation (degrees). Draws go through the global generator.
class GarbageTemplate : public Modules::ViewHub::ViewElement {
public:
    static constexpr float MinScaleFactor = 0.8f;
    static constexpr float MaxScaleFactor = 1.5f;

    Engine::Core::Vector3 MinRotation;
    Engine::Core::Vector3 MaxRotation;
    bool RandomScale = false;
    Engine::Scene::Ref<Engine::Scene::Transform> Visuals;

    GarbageTemplate() = default;
    GarbageTemplate(const GarbageTemplate& other)
        : ViewElement(other), MinRotation(other.MinRotation), MaxRotation(other.MaxRotation),
          RandomScale(other.RandomScale), Visuals(other.Visuals) {}

    static void Describe(Engine::Scene::TypeDesc<GarbageTemplate>& d) {
        d.Include<Modules::ViewHub::ViewElement>()
            .Field("MinRotation", &GarbageTemplate::MinRotation)
            .Field("MaxRotation", &GarbageTemplate::MaxRotation)
            .Field("RandomScale", &GarbageTemplate::RandomScale)
            .Field("Visuals", &GarbageTemplate::Visuals);
    }

protected:
    void OnSpawn(Engine::Ecs::Entity entity, Engine::Ecs::World& world) override;
};

} // namespace Modules::Quorvel::General
