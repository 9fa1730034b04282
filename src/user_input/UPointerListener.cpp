#include "src/user_input/UPointerListener.h"

#include "src/user_input/PointerTags.h"

namespace Modules::UserInput {

void UPointerListener::EntityInit(Engine::Ecs::Entity ecsEntity, Engine::Ecs::World&, bool) {
    _entity = ecsEntity;
}

void UPointerListener::OnPointerDown(const Engine::Ui::PointerEventData&) {
    // A press before spawning, or after the entity ended, has nobody to tell.
    if (_entity.IsAlive()) _entity.Get<PointerDown>();
}

} // namespace Modules::UserInput
