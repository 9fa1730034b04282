/*
 * Moves bots between collecting and delivering, with their state kept as components on the bot
 * entity. Run first goes over the walking bots: it updates their effects, asks for a new target on
 * arrival, sends full ones to a storage and gives stuck ones a new route. It then goes over the
 * bots on their way to a storage and turns each arrival into a TransferResource. GoesToStorage
 * marks the trip and is removed when unloading starts or the storage is gone.
 */
#include "src/game/bots/BotStateSystem.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/nav/NavAgent.h"
#include "src/game/general/Extensions.h"

namespace Modules::Quorvel::Bots {

using Engine::Core::Vector3;
using Engine::Ecs::Entity;

namespace {

void Play(const General::ParticlesRef& effect, bool playing) {
    auto* particles = effect.Get();
    if (particles == nullptr) return;
    if (playing) {
        // This is reached on every run, so an effect already playing is left to continue.
        if (!particles->IsPlaying()) particles->Play(true);
    } else {
        particles->Stop(true);
    }
}

void Show(const General::ParticlesRef& effect, bool shown) {
    if (auto* particles = effect.Get()) particles->GetGameObject().SetActive(shown);
}

void UpdateEffects(const General::Bot& bot, bool grounded, bool moving) {
    if (grounded) {
        Show(bot.Ripples, false);
        Play(bot.WaterParticles, false);
        Play(bot.GroundParticles, moving);
    } else {
        Show(bot.Ripples, true);
        Play(bot.GroundParticles, false);
        Play(bot.WaterParticles, moving);
    }
}

// A random unit direction on the ground plane (a random point in the unit sphere, normalised, of
// which only x and z are used, as the storage point is measured on the plane).
Vector3 RandomUnit() {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const Vector3 p = Engine::Core::Random::InsideUnitSphere();
        const float length = p.Magnitude();
        if (length > 1e-3f) return p / length;
    }
    return {1.0f, 0.0f, 0.0f};
}

float FlatDistance(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

} // namespace

// Liveness is tested before any component is read, since a bot may hold on to a storage entity
// that has since been destroyed. `position` is written only on success.
bool StoragePosition(Entity storage, Vector3& position) {
    if (!storage.IsAlive() || !storage.Has<Modules::ViewHub::SceneView>()) return false;
    const Engine::Scene::Transform* transform = storage.Get<Modules::ViewHub::SceneView>().Transform.Get();
    if (transform == nullptr) return false;
    position = transform->Position();
    return true;
}

void BotStateSystem::SendToStorage(Entity bot, Entity storage) {
    Vector3 centre;
    // Without a position the bot gets neither target nor GoesToStorage; callers look for that
    // component to learn whether the trip began.
    if (!StoragePosition(storage, centre)) return;
    const Vector3 n = RandomUnit();
    // The vertical part of the direction is dropped, so the point lies within StoragePointRadius
    // of the centre and not always on the rim: n = (0.6, 0.8, 0) puts it at 0.6 of the radius.
    bot.Get<General::GetNewBotTarget>().Target =
        Vector3{centre.x + StoragePointRadius * n.x, 0.0f, centre.z + StoragePointRadius * n.z};
    bot.Get<General::GoesToStorage>().StorageEntity = storage;
}

bool BotStateSystem::Watch(Entity bot, Vector3 position, bool underway, float dt) {
    BotWatch& watch = bot.Get<BotWatch>();
    // The anchor is where the bot last counted as moving. A slow bot is fine as long as it gets
    // more than StuckDistance from the anchor before StuckSeconds have added up; standing still
    // for a good reason restarts the clock.
    if (!underway || !watch.Started || FlatDistance(position, watch.Anchor) > StuckDistance) {
        watch.Anchor = position;
        watch.StillFor = 0.0f;
        watch.Started = true;
        return false;
    }
    watch.StillFor += dt;
    if (watch.StillFor < StuckSeconds) return false;
    // Restarted so that the new route gets the full time before the next attempt.
    watch.StillFor = 0.0f;
    if (bot.Has<General::GoesToStorage>()) {
        const Entity storage = bot.Get<General::GoesToStorage>().StorageEntity;
        // The storage was copied out above because this drops the record holding it. Removing it
        // first also makes its presence after SendToStorage proof that the resend worked;
        // otherwise the bot falls back to an ordinary target.
        bot.Del<General::GoesToStorage>();
        SendToStorage(bot, storage);
        if (!bot.Has<General::GoesToStorage>()) bot.Get<General::GetNewBotTarget>();
    } else {
        bot.Get<General::GetNewBotTarget>();
    }
    return true;
}

void BotStateSystem::Run() {
    const float dt = _time->DeltaTime;
    const int maxBlocks = _data->CurrentBotConfig().MaxGarbage;
    // Counted once, then raised by hand for each bot sent below, so bots that fill up in the same
    // run cannot together exceed MaxBotsToStorage.
    int going = _allGoing->Count();
    for (int i : *_walking) {
        const Entity entity = _walking->GetEntity(i);
        const General::Bot& bot = _walking->Get<General::Bot>(i);
        Engine::Nav::NavAgent* agent = bot.Agent.Get();
        if (agent == nullptr) continue;
        UpdateEffects(bot, entity.Has<General::GroundedTag>(), agent->Velocity().Magnitude() > 0.0f);

        const bool toStorage = entity.Has<General::GoesToStorage>();
        const bool arrived = agent->RemainingDistance() <= agent->StoppingDistance;
        const bool unloading = entity.Has<General::TransferResource>() || entity.Has<General::Delay>();
        // Bots bound for a storage are left out, as their arrival is handled by the second loop.
        if (arrived && !toStorage) entity.Get<General::GetNewBotTarget>();

        const int blocks = static_cast<int>(_walking->Get<General::GarbagePile>(i).Blocks.size());
        if (blocks >= maxBlocks && !toStorage && !unloading && going < MaxBotsToStorage) {
            const Entity storage = General::Extensions::GetRandomEntity(*_storages);
            // If the storage picked is dead or has no room, nothing changes and the still full bot
            // tries again on a later run.
            if (storage.IsAlive() && StorageRoom(storage, *_data, *_carriers) > 0) {
                SendToStorage(entity, storage);
                if (entity.Has<General::GoesToStorage>()) ++going;
            }
        }

        // A bot still waiting for its new target has no route to make headway on, so it does not
        // count as stuck.
        const bool underway = !arrived && !unloading && !entity.Has<General::GetNewBotTarget>();
        Watch(entity, agent->GetTransform().Position(), underway, dt);
    }

    for (int i : *_going) {
        const Entity entity = _going->GetEntity(i);
        const Entity storage = _going->Get<General::GoesToStorage>(i).StorageEntity;
        Vector3 centre;
        // The trip is dropped when the storage has no position any more, which lets the first loop
        // send the bot elsewhere later.
        if (!StoragePosition(storage, centre)) {
            entity.Del<General::GoesToStorage>();
            continue;
        }
        const Engine::Nav::NavAgent* agent = _going->Get<General::Bot>(i).Agent.Get();
        if (agent == nullptr) continue;
        const bool arrived = agent->RemainingDistance() <= agent->StoppingDistance;
        // Either test is enough: reaching the trip's own end point, or coming within
        // UnloadDistance of the centre, height ignored.
        if (arrived || FlatDistance(agent->GetTransform().Position(), centre) <= UnloadDistance) {
            // The transfer takes over from the trip in one step; it marks the bot as unloading, so
            // the first loop does not send it off again while its pile is still full.
            entity.Get<General::TransferResource>() = {entity, storage, General::ResourceType::Garbage};
            entity.Del<General::GoesToStorage>();
        }
    }
}

} // namespace Modules::Quorvel::Bots
