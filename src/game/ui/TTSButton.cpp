/*
 * Remembers the world at Init and asks StateFactory for the game-play state on pointer down; each
 * further press asks again.
 */
#include "src/game/ui/TTSButton.h"

#include "src/event_group/StateFactory.h"

namespace Modules::Quorvel::UI {

void TTSButton::Init(Engine::Ecs::World& world, Engine::Ecs::Entity /*screen*/) {
    _world = &world;
}

void TTSButton::OnPointerDown(const Engine::Ui::PointerEventData& /*event*/) {
    if (_world != nullptr)
        Modules::EventGroup::StateFactory::CreateState<Modules::EventGroup::GamePlayState>(*_world);
}

} // namespace Modules::Quorvel::UI
