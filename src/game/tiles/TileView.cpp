/*
 * Binds a tile's scene object to its entity, shows the tile's cost and state, and reports what
 * stands on it. EntityInit copies the designer's settings into the Tile component and raises
 * InitTileSignal, after which other code drives the display through SetCost and SetState. Physics
 * contacts take the opposite path, writing TileTriggered on the entity. The remembered state and
 * cost let repeated calls return early.
 */
#include "src/game/tiles/TileView.h"
#include "engine/audio/AudioService.h"
#include "src/game/general/GameSounds.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/haptics/HapticType.h"
#include "engine/haptics/IHaptics.h"
#include "engine/scene/Runtime.h"
#include "src/game/general/VibrationHelper.h"
#include "src/view_hub/EntityRef.h"

namespace Modules::Quorvel::Tiles {

using General::TileState;

void TileView::EntityInit(Engine::Ecs::Entity ecsEntity, Engine::Ecs::World&, bool) {
    Entity = ecsEntity;
    Engine::Scene::Runtime& runtime = GetRuntime();

    std::vector<Engine::Core::Vector3> positions;
    positions.reserve(GarbagePositions.size());
    for (const auto& marker : GarbagePositions) {
        Engine::Scene::Transform* transform = marker.Get();
        // Markers that are unset or already gone are skipped, so fewer positions than markers may
        // result.
        if (transform == nullptr) continue;
        // The position has to be read before the marker's object is destroyed on the next line.
        positions.push_back(transform->Position());
        runtime.Destroy(transform->GetGameObject());
    }
    GarbagePositions.clear();

    // The correction is made on a local copy, so the IsLocked field keeps the designer's value
    // while the component gets the corrected one.
    bool locked = IsLocked;
    if (locked && !UnlockedByPurchasing) {
        Engine::Core::Log::Error("Tile " + Name() + " is set to Locked but Unlocking object is missing",
                                 Name());
        locked = false;
    }

    auto& tile = ecsEntity.Get<General::Tile>();
    tile.State = InitialState;
    tile.Cost = InitialCost;
    tile.View = this;
    tile.Id = 0;
    tile.GarbageAmount = GarbageAmount;
    tile.GarbageParent = GarbageParent;
    tile.GarbagePositions = std::move(positions);
    tile.IsLocked = locked;

    if (Engine::Scene::GameObject* debug = GarbageDebugUI.Get()) runtime.Destroy(*debug);
    ecsEntity.Get<General::InitTileSignal>();
}

void TileView::SetCost(int cost) {
    Engine::Ui::Text* text = CostText.Get();
    // Leaving before _currentCost is updated means a cost refused while the text is hidden is
    // written by a later call with the same cost.
    if (cost == _currentCost || text == nullptr || !text->GetGameObject().ActiveInHierarchy()) return;
    text->SetText(std::to_string(cost));
    _currentCost = cost;
}

void TileView::SetState(TileState state) {
    const int index = static_cast<int>(state);
    if (index == _currentState) return;
    // Must be read before _currentState is overwritten below; -1 means nothing has been shown yet.
    const bool shownBefore = _currentState >= 0;
    for (std::size_t i = 0; i < StateVisuals.size(); ++i) {
        if (Engine::Scene::GameObject* visual = StateVisuals[i].Get())
            visual->SetActive(static_cast<int>(i) == index);
    }
    _currentState = index;
    if (state != TileState::Ground) return;
    General::VibrationHelper::Vibrate(GetRuntime().Services().Get<Engine::Haptics::IHaptics>(),
                                      Engine::Haptics::HapticType::Success);
    if (Engine::Anim::ParticleSystem* particles = UnlockParticles.Get()) particles->Play(true);
    // The chime is for a tile that turns to ground in play, not for the level's ground appearing.
    if (shownBefore)
        General::GameSounds::Play(GetRuntime().Services().Get<Engine::Audio::AudioService>(),
                                  General::GameSounds::Purchase);
}

void TileView::ShowStateQuietly(TileState state) {
    const int index = static_cast<int>(state);
    for (std::size_t i = 0; i < StateVisuals.size(); ++i) {
        if (Engine::Scene::GameObject* visual = StateVisuals[i].Get())
            visual->SetActive(static_cast<int>(i) == index);
    }
    // Remembering the state makes a later SetState with the same state return early, so restored
    // ground stays quiet then too.
    _currentState = index;
}

void TileView::ColliderInside(Engine::Physics::Collider& other) {
    // Contacts can arrive while no live entity is bound, and there is then nothing to mark.
    if (!Entity.IsAlive()) return;
    auto& triggered = Entity.Get<General::TileTriggered>();
    triggered.Collider = &other;
    if (const auto* own = other.GetGameObject().GetComponent<Modules::ViewHub::EntityRef>()) {
        // Only the player takes the tile over; another entity on it leaves Other as it was.
        if (own->Entity.IsAlive() && own->Entity.Has<General::PlayerComponent>())
            triggered.Other = own->Entity;
        // An EntityRef on the collider's own object settles the matter, even when its entity is
        // dead; the parents are not searched.
        return;
    }
    const Engine::Scene::Transform* parent = other.GetTransform().Parent();
    const Modules::ViewHub::EntityRef* above =
        parent != nullptr ? Modules::ViewHub::FindEntityRef(parent->GetGameObject()) : nullptr;
    triggered.Other = above != nullptr ? above->Entity : Engine::Ecs::Entity::Null();
}

void TileView::OnTriggerExit(Engine::Physics::Collider&) {
    if (Entity.IsAlive()) Entity.Del<General::TileTriggered>();
}

} // namespace Modules::Quorvel::Tiles
