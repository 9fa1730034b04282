#pragma once

#include "engine/ecs/Entity.h"
#include "engine/ecs/World.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "src/game/buildings/StorageUI.h"
#include "src/view_hub/ViewComponent.h"

namespace Modules::Quorvel::Buildings {

// On the storage's template: gives the entity a StorageBuilding with its panel and asks, with
// InitStorageUISignal, for the panel to be connected to the game data in the first frame.
class StorageViewComponent : public Modules::ViewHub::ViewComponent {
public:
    Engine::Scene::Ref<StorageUI> UI;

    StorageViewComponent() = default;
    StorageViewComponent(const StorageViewComponent& other) : ViewComponent(other), UI(other.UI) {}

    void EntityInit(Engine::Ecs::Entity ecsEntity, Engine::Ecs::World& ecsWorld, bool parentOnScene) override;

    static void Describe(Engine::Scene::TypeDesc<StorageViewComponent>& d) {
        d.Field("UI", &StorageViewComponent::UI);
    }
};

} // namespace Modules::Quorvel::Buildings
