/*
 * Takes each touched piece, skips it if its collector is dead or full, and otherwise counts it,
 * starts its flight and marks it for destruction. A completed block is promised to the collector's
 * pile at once through a signal, and the capacity check reads that signal back, so later pieces in
 * the same run see it. The player's counted Garbage rises only when the flight ends, which is why
 * those flights are kept in a list until they finish or the system is destroyed.
 */
#include "src/game/general/GarbageCollectionSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "engine/tween/TweenEngine.h"
#include "src/game/general/GameSounds.h"
#include "src/utils/DestroyTag.h"

namespace Modules::Quorvel::General {

using Engine::Ecs::Entity;

namespace {

// Blocks a carrier holds or has been promised this frame.
int BlocksOwned(Entity carrier) {
    int blocks = 0;
    if (carrier.Has<GarbagePile>()) blocks += static_cast<int>(carrier.Get<GarbagePile>().Blocks.size());
    // A negative signal counts as zero, so 8 blocks with a signal of -2 still count as 8.
    if (carrier.Has<AddGarbageToPileSignal>())
        blocks += std::max(0, carrier.Get<AddGarbageToPileSignal>().Value);
    return blocks;
}

void AddCountedGarbage(CurrentGameData* data) {
    data->SetGarbage(data->Garbage() + 1);
}

} // namespace

bool GarbageCollectionSystem::GarbageCapReached(Entity collector) const {
    if (collector.Has<PlayerComponent>()) {
        const int max = _playerConfig->MaxGarbage;
        // The pile runs ahead of the counter while a completing piece flies: with a maximum of 20,
        // Garbage 19 and 20 owned blocks already means full.
        return _data->Garbage() >= max || BlocksOwned(collector) >= max;
    }
    if (!collector.Has<GarbagePile>()) return false;
    return BlocksOwned(collector) >= _data->CurrentBotConfig().MaxGarbage;
}

void GarbageCollectionSystem::Run() {
    if (_filter->IsEmpty()) return;
    for (int i : *_filter) {
        const Entity collector = _filter->Get<Modules::PhysicsBridge::Triggered>(i).Other;
        if (!collector.IsAlive() || GarbageCapReached(collector)) continue;
        Collect(i, collector);
    }
}

void GarbageCollectionSystem::Collect(int index, Entity collector) {
    const Entity piece = _filter->GetEntity(index);
    const auto& contact = _filter->Get<Modules::PhysicsBridge::Triggered>(index);
    const Engine::Physics::Collider* vacuum = contact.Collider.Get();
    Engine::Scene::Transform* transform = _filter->Get<Modules::ViewHub::SceneView>(index).Transform.Get();
    // Leaving before anything is counted keeps the piece's Garbage component, so a later contact
    // can still collect it.
    if (vacuum == nullptr || transform == nullptr) return; // nothing to fly to, or nothing to fly
    const Engine::Core::Vector3 destination = vacuum->GetTransform().Position();
    const bool isPlayer = collector.Has<PlayerComponent>();

    GarbageCollected& collected = collector.Get<GarbageCollected>();
    ++collected.Value;
    _data->Ledger().PiecesCollected += 1;
    // The player's vacuum pops, a little higher towards the piece that completes a block.
    if (isPlayer)
        GameSounds::Play(_data->Audio(), GameSounds::Pop,
                         1.0f + 0.25f * static_cast<float>(collected.Value) /
                                    static_cast<float>(_config->GarbagePerBlock),
                         0.8f);

    if (piece.Has<AnimalReference>()) {
        const AnimalReference& animal = piece.Get<AnimalReference>();
        if (Engine::Anim::Animator* animator = animal.Animator.Get()) {
            animator->SetTrigger(FreeTrigger);
            // Outside the piece's hierarchy the animal neither flies nor shrinks with it.
            animator->GetTransform().SetParent(nullptr, true);
        }
        if (Engine::Scene::GameObject* help = animal.Help.Get()) help->SetActive(false);
    }

    const float flightTime = _config->GarbageToVacuumTravelTime;
    // Worked out before the counter is deleted below; with 10 pieces per block, the tenth piece
    // makes it true.
    const bool completesBlock = collected.Value >= _config->GarbagePerBlock;
    auto* tweens = Engine::Tween::TweenEngine::Find(*_runtime);
    if (tweens == nullptr && !_reportedNoTweens) {
        _reportedNoTweens = true;
        Engine::Core::Log::Error("GarbageCollectionSystem: the runtime has no TweenEngine; pieces vanish "
                                 "where they float and their garbage counts at once");
    }
    if (tweens != nullptr) {
        Engine::Tween::SequenceHandle flight =
            tweens->CreateSequence()
                .Append(tweens->DoMove(*transform, destination, flightTime))
                .Join(tweens->DoScale(*transform, _config->GarbageScaleMultiplier, flightTime));
        if (completesBlock && isPlayer) {
            // The callback holds the bare game data pointer, so the flight must be tracked and
            // killed before that data goes away.
            flight.AppendCallback([data = _data] { AddCountedGarbage(data); });
            TrackCompletion(flight);
        }
    } else if (completesBlock && isPlayer) {
        // With no flight end to wait for, the block is counted now, keeping Garbage in step with
        // the pile.
        AddCountedGarbage(_data);
    }

    if (completesBlock) {
        if (!isPlayer) ++_data->Ledger().BotBlocksMade;
        // `collected` refers to this component and must not be used from here on. The next piece
        // gets a new counter through Get.
        collector.Del<GarbageCollected>();
        collector.Get<AddGarbageToPileSignal>().Value += 1;
    }
    // Without Garbage the piece no longer matches the filter, so another contact during the flight
    // cannot count it twice.
    piece.Del<Garbage>();
    piece.Get<Modules::Utils::DestroyTag>().DestroyTime = flightTime;
}

void GarbageCollectionSystem::TrackCompletion(Engine::Tween::SequenceHandle flight) {
    // Finished flights are dropped before each addition, so the list does not grow over the whole
    // round.
    std::erase_if(_completions, [](const Engine::Tween::SequenceHandle& h) { return !h.IsActive(); });
    _completions.push_back(flight);
}

void GarbageCollectionSystem::Destroy() {
    // Handles may only be used while their engine lives.
    if (Engine::Tween::TweenEngine::Find(*_runtime) != nullptr)
        for (const Engine::Tween::SequenceHandle& flight : _completions)
            flight.Kill(false);
    _completions.clear();
}

} // namespace Modules::Quorvel::General
