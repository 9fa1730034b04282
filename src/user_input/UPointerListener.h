#pragma once

#include "engine/ecs/Entity.h"
#include "engine/ecs/World.h"
#include "engine/ui/PointerEvents.h"
#include "src/view_hub/ViewComponent.h"

namespace Modules::UserInput {

// Marks its spawned entity with PointerDown when the UI event system reports a press on its object
// (a UI element, or a scene object the press ray hits). PointerDown is one-frame on the end-of-frame
// group, so systems see it for the rest of that frame only.
class UPointerListener : public Modules::ViewHub::ViewComponent, public Engine::Ui::IPointerDownHandler {
public:
    UPointerListener() = default;
    // A clone listens for nobody until it is spawned itself.
    UPointerListener(const UPointerListener& other) : ViewComponent(other) {}

    void EntityInit(Engine::Ecs::Entity ecsEntity, Engine::Ecs::World& ecsWorld, bool parentOnScene) override;
    void OnPointerDown(const Engine::Ui::PointerEventData& event) override;

    Engine::Ecs::Entity ListenedEntity() const { return _entity; }

private:
    Engine::Ecs::Entity _entity;
};

} // namespace Modules::UserInput
