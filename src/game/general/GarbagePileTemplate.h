#pragma once

#include "engine/ecs/Entity.h"
#include "engine/ecs/World.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "src/view_hub/ViewComponent.h"

namespace Modules::Quorvel::General {

// On every carrier's template (player, bot, storage): spawning gives the entity an empty
// GarbagePile whose blocks go under GarbageParent, filling from slot (0, 0, 0).
class GarbagePileTemplate : public Modules::ViewHub::ViewComponent {
public:
    Engine::Scene::Ref<Engine::Scene::Transform> GarbageParent;

    GarbagePileTemplate() = default;
    GarbagePileTemplate(const GarbagePileTemplate& other)
        : ViewComponent(other), GarbageParent(other.GarbageParent) {}

    void EntityInit(Engine::Ecs::Entity ecsEntity, Engine::Ecs::World& ecsWorld, bool parentOnScene) override;

    static void Describe(Engine::Scene::TypeDesc<GarbagePileTemplate>& d) {
        d.Field("GarbageParent", &GarbagePileTemplate::GarbageParent);
    }
};

} // namespace Modules::Quorvel::General
