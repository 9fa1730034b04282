#pragma once

#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/ecs/Entity.h"
#include "engine/ecs/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsListener.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "src/game/general/Components.h"
#include "src/view_hub/ViewComponent.h"

namespace Modules::Quorvel::Tiles {

// The view of one tile of the level grid, on the tile's scene object beside its trigger collider.
//
// Spawning gives the entity a Tile (Id 0 until TileInitSystem numbers the tiles) and an
// InitTileSignal; the designer's garbage markers and the editor-only debug display are destroyed.
// A tile set to Locked without an unlocking tile logs an error and starts unlocked.
//
// Contacts: every physics step a collider is inside the trigger (the step it enters included) the
// entity's TileTriggered is written: Collider = that collider; Other = the player's entity when the
// collider's own object shows the player, left as it was when it shows another entity (a bot never
// displaces the player), and the entity of the nearest parent with an EntityRef (or the null
// entity) when the collider's object shows none. Any collider leaving removes TileTriggered.
class TileView : public Modules::ViewHub::ViewComponent, public Engine::Physics::IPhysicsListener {
public:
    Engine::Ecs::Entity Entity;
    General::TileState InitialState = General::TileState::Garbage;
    int InitialCost = 30;
    int GarbageAmount = 30;                                                     // pieces to spawn
    std::vector<Engine::Scene::Ref<Engine::Scene::Transform>> GarbagePositions; // designer markers
    Engine::Scene::Ref<Engine::Scene::Transform> GarbageParent;
    std::vector<Engine::Scene::Ref<Engine::Scene::GameObject>> StateVisuals; // indexed by TileState
    Engine::Scene::Ref<Engine::Ui::Text> CostText;
    Engine::Scene::Ref<Engine::Ui::Text> GarbageAtCell;               // editor display of GarbageAmount
    Engine::Scene::Ref<Engine::Scene::GameObject> GarbageDebugUI;     // editor only
    Engine::Scene::Ref<Engine::Anim::ParticleSystem> UnlockParticles; // played on turning to ground
    bool IsLocked = false;
    Engine::Scene::Ref<TileView> UnlockedByPurchasing;

    TileView() = default;
    // A clone starts unbound and with nothing shown yet.
    TileView(const TileView& other)
        : ViewComponent(other), InitialState(other.InitialState), InitialCost(other.InitialCost),
          GarbageAmount(other.GarbageAmount), GarbagePositions(other.GarbagePositions),
          GarbageParent(other.GarbageParent), StateVisuals(other.StateVisuals), CostText(other.CostText),
          GarbageAtCell(other.GarbageAtCell), GarbageDebugUI(other.GarbageDebugUI),
          UnlockParticles(other.UnlockParticles), IsLocked(other.IsLocked),
          UnlockedByPurchasing(other.UnlockedByPurchasing) {}

    void EntityInit(Engine::Ecs::Entity ecsEntity, Engine::Ecs::World& ecsWorld, bool parentOnScene) override;

    // Writes `cost` to CostText when it differs from the cost last written and the text is shown; a
    // cost set while the text is hidden is not remembered (the designer's text stays).
    void SetCost(int cost);
    // Shows exactly the visual of `state`. Turning to ground (also the first time a tile shows
    // ground) plays a success pulse and the unlock particles. Showing the state already shown does
    // nothing.
    void SetState(General::TileState state);
    // Shows exactly the visual of `state` and remembers it, with no pulse, particles or sound: for
    // a restored round, whose ground was bought in an earlier session.
    void ShowStateQuietly(General::TileState state);
    // The state last shown; -1 before the first SetState.
    int CurrentState() const { return _currentState; }
    int CurrentCost() const { return _currentCost; }

    void OnTriggerEnter(Engine::Physics::Collider& other) override { ColliderInside(other); }
    void OnTriggerStay(Engine::Physics::Collider& other) override { ColliderInside(other); }
    void OnTriggerExit(Engine::Physics::Collider& other) override;

    static void Describe(Engine::Scene::TypeDesc<TileView>& d) {
        d.Field("InitialState", &TileView::InitialState)
            .Field("InitialCost", &TileView::InitialCost)
            .Field("GarbageAmount", &TileView::GarbageAmount)
            .Field("GarbagePositions", &TileView::GarbagePositions)
            .Field("GarbageParent", &TileView::GarbageParent)
            .Field("StateVisuals", &TileView::StateVisuals)
            .Field("CostText", &TileView::CostText)
            .Field("GarbageAtCell", &TileView::GarbageAtCell)
            .Field("GarbageDebugUI", &TileView::GarbageDebugUI)
            .Field("UnlockParticles", &TileView::UnlockParticles)
            .Field("IsLocked", &TileView::IsLocked)
            .Field("UnlockedByPurchasing", &TileView::UnlockedByPurchasing);
    }

private:
    void ColliderInside(Engine::Physics::Collider& other);

    int _currentState = -1;
    int _currentCost = 0;
};

} // namespace Modules::Quorvel::Tiles
