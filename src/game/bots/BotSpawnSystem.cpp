/*
 * Answers each bot request on a storage by placing a copy of the bot template a fixed distance
 * away and binding it to a new entity, then plays the bot sound. The request is a component, so
 * one storage yields at most one bot per run. Storages without a live transform are skipped.
 */
#include "src/game/bots/BotSpawnSystem.h"

#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/scene/Runtime.h"
#include "src/game/general/GameSounds.h"
#include "src/level_spawner/LevelSpawnerComponents.h"
#include "src/view_hub/ViewElement.h"

namespace Modules::Quorvel::Bots {

using Engine::Core::Vector3;

namespace {

// A random unit direction on the ground plane.
Vector3 FlatDirection() {
    // A point too close to the circle's centre has no reliable direction and is drawn again; after
    // eight tries the x axis serves, so the loop always ends.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const Engine::Core::Vector2 d = Engine::Core::Random::InsideUnitCircle();
        const float length = d.Magnitude();
        if (length > 1e-3f) return {d.x / length, 0.0f, d.y / length};
    }
    return {1.0f, 0.0f, 0.0f};
}

} // namespace

Engine::Ecs::Entity BotSpawnSystem::SpawnAt(Vector3 position) {
    const Engine::Scene::GameObject* prefab = _config->BotPrefab.Get();
    const auto* element = prefab != nullptr ? prefab->GetComponent<Modules::ViewHub::ViewElement>() : nullptr;
    if (element == nullptr) {
        if (!_reported) {
            _reported = true;
            Engine::Core::Log::Error("BotSpawnSystem: GameConfig.BotPrefab \"" + _config->BotPrefab.Path() +
                                     "\" is not set or has no ViewElement; no bot is spawned");
        }
        return Engine::Ecs::Entity::Null();
    }
    // The template's own height is added to the storage's: 0.5 over a storage at height 1 starts
    // the bot at 1.5.
    position.y += prefab->GetTransform().LocalPosition().y;
    Engine::Scene::GameObject& bot =
        _runtime->Instantiate(*prefab, position, Engine::Core::Quaternion::Identity());
    auto* spawned = bot.GetComponent<Modules::ViewHub::ViewElement>();
    const Engine::Ecs::Entity entity = _world->NewEntity();
    // Get adds the tag if absent, and it is already on the entity when the view element spawns
    // into it.
    entity.Get<Modules::LevelSpawner::LevelEntityTag>(); // bots belong to the level they work on
    spawned->Spawn(entity, *_world);
    return entity;
}

void BotSpawnSystem::Run() {
    for (int i : *_requests) {
        const Engine::Scene::Transform* storage =
            _requests->Get<Modules::ViewHub::SceneView>(i).Transform.Get();
        if (storage == nullptr) continue;
        SpawnAt(storage->Position() + FlatDirection() * SpawnDistance);
        General::GameSounds::Play(_runtime->Services().Get<Engine::Audio::AudioService>(),
                                  General::GameSounds::Bot);
    }
}

} // namespace Modules::Quorvel::Bots
