/*
 * Turns the templates placed in the loaded scenes into entities, then queues the player's starting
 * blocks. The templates are collected before any is spawned, because spawning can change the
 * scene.
 */
#include "src/game/general/SceneEntitiesInitSystem.h"

#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/Runtime.h"
#include "src/view_hub/ViewElement.h"

namespace Modules::Quorvel::General {

void SceneEntitiesInitSystem::Init() {
    // Held by Ref: spawning one template may destroy another before its turn.
    std::vector<Engine::Scene::Ref<Modules::ViewHub::ViewElement>> found;
    for (Modules::ViewHub::ViewElement* element :
         _runtime->FindObjectsOfType<Modules::ViewHub::ViewElement>())
        found.emplace_back(element);
    for (const auto& element : found) {
        // The entity is created only for a live template, so a destroyed one leaves no empty
        // entity.
        if (Modules::ViewHub::ViewElement* live = element.Get()) live->Spawn(_world->NewEntity(), *_world);
    }
    // Must follow the spawning loop, which creates the players this filter finds.
    for (int i : *_player) {
        const Engine::Ecs::Entity player = _player->GetEntity(i);
        if (player.IsAlive()) player.Get<AddGarbageToPileSignal>().Value = _playerConfig->StartGarbage;
    }
}

} // namespace Modules::Quorvel::General
