/*
 * Checks a tile through three stages in a small game world: setup when the level starts, the
 * transfer that begins when the player stands on it, and the opening of locks after a purchase.
 * The setup tests build template objects, spawn them into entities and run a frame, so the init
 * system consumes the spawn signal and the view ends in its settled look. The trigger tests write
 * the contact component by hand and run the systems alone; the physics tests turn this round,
 * adding no system and letting the physics step write and remove the contact. Where systems are
 * used they are added before Start, which injects into them and initialises them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/core/Random.h"
#include "engine/haptics/RecordingHaptics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Canvas.h"
#include "src/game/buildings/StorageUI.h"
#include "src/game/tiles/TileInitSystem.h"
#include "src/game/tiles/TileTriggerSystem.h"
#include "src/game/tiles/TileView.h"
#include "src/game/tiles/TilesUnlockSystem.h"
#include "src/vibro_service/VibroSettings.h"
#include "src/view_hub/EntityRef.h"
#include "src/view_hub/ViewElement.h"
#include "tests/src/game/tiles/TilesTestSupport.h"

namespace {

using namespace TilesTest;
using General::ResourceType;
using General::TileState;
using General::TransferResource;
using Modules::Quorvel::Tiles::TileInitSystem;
using Modules::Quorvel::Tiles::TilesUnlockSystem;
using Modules::Quorvel::Tiles::TileTriggerSystem;
using Modules::Quorvel::Tiles::TileView;

// Tiles made as the level editor makes them: a template object with a ViewElement listing its
// TileView and one visual child per state, spawned the way the scene start spawns them.
struct TilesWorld : GameWorld {
    // Registered below by address, and destroyed before the base's `runtime` because it belongs to
    // the derived class. That is why the destructor has to clear the service.
    Engine::Haptics::RecordingHaptics haptics;

    TilesWorld() {
        runtime.Services().Set<Engine::Haptics::IHaptics>(&haptics);
        // This switch is static and outlives the fixture, so the destructor turns it off again to
        // keep one test from affecting the next.
        Modules::VibroService::VibroSettings::SetVibroEnabled(true);
    }
    ~TilesWorld() override {
        Modules::VibroService::VibroSettings::SetVibroEnabled(false);
        runtime.Services().Set<Engine::Haptics::IHaptics>(nullptr);
    }

    // Returns the view before anything is spawned, so a test can still set locks, markers or
    // amounts on it. Changes meant for the spawn must be made before Spawn is called.
    TileView& TileTemplate(const char* name, TileState state, Vector3 position = {}) {
        GameObject& object = runtime.CreateObject(name);
        object.GetTransform().SetPosition(position);
        auto& view = object.AddComponent<TileView>();
        view.InitialState = state;
        // The order matters: Shows compares the index of a visual with the number of the state, so
        // the visual at index i has to be the one for state i.
        for (const char* visual : {"GarbageVisual", "ForSaleVisual", "GroundVisual"})
            view.StateVisuals.emplace_back(&runtime.CreateObject(visual, &object.GetTransform()));
        GameObject& cost = runtime.CreateObject("Cost", &object.GetTransform());
        view.CostText = &cost.AddComponent<Engine::Ui::Text>();
        view.GarbageParent = &runtime.CreateObject("Garbage", &object.GetTransform()).GetTransform();
        // Zero keeps setup from scattering pieces in tests that are not about garbage; those that
        // are set their own amount.
        view.GarbageAmount = 0;
        // Spawning goes through this list, so the view has to be in it to be turned into entity
        // data.
        object.AddComponent<Modules::ViewHub::ViewElement>()._components = {&view};
        return view;
    }
    // Gives the tile a new entity and lets its ViewElement fill it. The init signal stays on the
    // entity until a Frame removes it, so a test can look at the raw result of spawning first.
    Entity Spawn(TileView& view) {
        const Entity e = world.NewEntity();
        view.GetGameObject().GetComponent<Modules::ViewHub::ViewElement>()->Spawn(e, world);
        return e;
    }
    // True when the visual at the state's index is active and the others are not. ActiveSelf looks
    // at the object's own flag, so a hidden parent makes no difference here.
    static bool Shows(const TileView& view, TileState state) {
        for (std::size_t i = 0; i < view.StateVisuals.size(); ++i)
            if (view.StateVisuals[i]->ActiveSelf() != (static_cast<int>(i) == static_cast<int>(state)))
                return false;
        return true;
    }
    // Garbage kinds "Kind0" ... as spawnable templates.
    void GarbageKinds(int count) {
        for (int k = 0; k < count; ++k) {
            GameObject& kind = runtime.CreateTemplate("Kind" + std::to_string(k));
            // Without a ViewElement a template cannot be spawned as a piece; a later test relies
            // on exactly that.
            kind.AddComponent<Modules::ViewHub::ViewElement>();
            config.Garbage.push_back(PrefabOf(kind));
        }
    }
};

// ---- Initialisation ----

struct TileInitTest : TilesWorld {
    // The kinds are added after Start and still count, because the config was injected by pointer
    // and is read when a frame runs. With four kinds, the first two are the common ones and the
    // last two the rare ones.
    void SetUp() override {
        systems.Add<TileInitSystem>();
        Start();
        GarbageKinds(4);
    }
};

// The tiles form a chain, A opening B and B opening D, with C locked but naming no unlocking tile.
// This covers a plain lock, a lock on a locked tile and a broken lock in one level.
TEST_F(TileInitTest, NumbersTheTilesAndLocksEachBehindItsUnlockingTile) {
    TileView& a = TileTemplate("A", TileState::Empty);
    TileView& b = TileTemplate("B", TileState::Empty);
    b.IsLocked = true;
    b.UnlockedByPurchasing = &a;
    TileView& c = TileTemplate("C", TileState::Empty);
    c.IsLocked = true; // no unlocking tile
    TileView& d = TileTemplate("D", TileState::Ground);
    d.IsLocked = true;
    d.UnlockedByPurchasing = &b;

    Engine::Core::ScopedLogCapture log;
    // Declarators are evaluated from left to right, so this order gives the ids 0 to 3 expected
    // below. The missing unlocking tile is reported during these calls, before any frame has run,
    // so the log capture has to be open already.
    const Entity ea = Spawn(a), eb = Spawn(b), ec = Spawn(c), ed = Spawn(d);
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error,
                             "Tile C is set to Locked but Unlocking object is missing"));
    Frame();

    EXPECT_EQ(ea.Get<General::Tile>().Id, 0);
    EXPECT_EQ(eb.Get<General::Tile>().Id, 1);
    EXPECT_EQ(ec.Get<General::Tile>().Id, 2);
    EXPECT_EQ(ed.Get<General::Tile>().Id, 3);
    ASSERT_TRUE(eb.Has<General::LockedTile>());
    EXPECT_EQ(eb.Get<General::LockedTile>().UnlockedById, 0);
    ASSERT_TRUE(ed.Has<General::LockedTile>());
    EXPECT_EQ(ed.Get<General::LockedTile>().UnlockedById, 1)
        << "a lock may name a tile that is locked itself";
    EXPECT_FALSE(ec.Has<General::LockedTile>()) << "treated as not locked";
    EXPECT_FALSE(ea.Has<General::InitLockedTileTag>() || eb.Has<General::InitLockedTileTag>());
    EXPECT_FALSE(ea.Has<General::InitTileSignal>()) << "one-frame";

    EXPECT_TRUE(Shows(a, TileState::Empty));
    EXPECT_TRUE(Shows(b, TileState::Garbage)) << "a locked tile looks like garbage";
    EXPECT_EQ(eb.Get<General::Tile>().State, TileState::Empty) << "its own state is kept for later";
    EXPECT_TRUE(Shows(c, TileState::Empty));
    EXPECT_TRUE(Shows(d, TileState::Garbage));
    EXPECT_EQ(a.CostText->GetText(), "30");
    // D starts as ground, which would pulse if shown, but its lock makes it show garbage instead.
    EXPECT_TRUE(haptics.Pulses().empty()) << "the locked ground tile has not turned to ground yet";
}

TEST_F(TileInitTest, AGroundTilePulsesAndPlaysItsParticlesAtLevelStart) {
    TileView& ground = TileTemplate("Ground", TileState::Ground);
    GameObject& fx = runtime.CreateObject("Unlock", &ground.GetTransform());
    ground.UnlockParticles = &fx.AddComponent<Engine::Anim::ParticleSystem>();
    // A second tile that is not ground: it must add no pulse, so the list below holds exactly one
    // entry.
    TileView& water = TileTemplate("Water", TileState::Garbage);
    Spawn(ground);
    Spawn(water);
    Frame();
    EXPECT_TRUE(Shows(ground, TileState::Ground));
    EXPECT_EQ(haptics.Pulses(),
              std::vector<Engine::Haptics::HapticType>{Engine::Haptics::HapticType::Success});
    EXPECT_TRUE(ground.UnlockParticles->IsPlaying());
    // The view compares the new state with the one shown, so a repeated call returns without a
    // second pulse.
    ground.SetState(TileState::Ground);
    EXPECT_EQ(haptics.Pulses().size(), 1u) << "showing the state already shown does nothing";
}

// No frame is run, so this sees what spawning alone does: the signal is still there, and the
// destroyed objects are only marked and can still be asked.
TEST_F(TileInitTest, SpawningRemovesTheMarkersAndTheDebugDisplayAndKeepsTheMarkerPositions) {
    TileView& view = TileTemplate("Tile", TileState::Garbage);
    GameObject& marker = runtime.CreateObject("Marker");
    marker.GetTransform().SetPosition({1, 2, 3});
    // The entity receives positions by value, not the marker transforms, so destroying the markers
    // loses nothing.
    view.GarbagePositions = {&marker.GetTransform()};
    GameObject& debug = runtime.CreateObject("Debug", &view.GetTransform());
    view.GarbageDebugUI = &debug;
    const Entity e = Spawn(view);
    ASSERT_EQ(e.Get<General::Tile>().GarbagePositions.size(), 1u);
    EXPECT_EQ(e.Get<General::Tile>().GarbagePositions[0], (Vector3{1, 2, 3}));
    EXPECT_TRUE(marker.IsDestroyPending());
    EXPECT_TRUE(debug.IsDestroyPending());
    EXPECT_TRUE(e.Has<General::InitTileSignal>());
}

// Rare pieces fall at indexes 0, 100, 200 and so on. Thirty pieces therefore hold 1, and 250
// pieces hold 3, at 0, 100 and 200.
struct RareCase {
    int Pieces;
    int Rare;
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class GarbageSpawnTest : public TileInitTest, public ::testing::WithParamInterface<RareCase> {};

TEST_P(GarbageSpawnTest, OneRarePieceFirstAndOneMorePerHundred) {
    const RareCase& c = GetParam();
    // A fixed seed makes the choice of kinds and the positions repeat from run to run. The checks
    // that both common kinds turn up depend on it.
    Engine::Core::ScopedRandomState seed(7);
    // The tile is off the origin and raised by 0.5, so the checks below can tell a piece placed
    // around the tile from one placed around the origin, and a height of zero from the tile's own
    // height.
    TileView& view = TileTemplate("Tile", TileState::Garbage, {20, 0.5f, -8});
    view.GarbageAmount = c.Pieces;
    Spawn(view);
    Frame();
    const auto& pieces = view.GarbageParent->Children();
    ASSERT_EQ(static_cast<int>(pieces.size()), c.Pieces);
    EXPECT_EQ(data->Ledger().PiecesSpawned, c.Pieces);
    std::map<std::string, int> kinds;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const std::string& name = pieces[k]->GetGameObject().Name();
        ++kinds[name];
        const bool rare = name != "Kind0" && name != "Kind1";
        EXPECT_EQ(rare, k % 100 == 0) << "piece " << k << " is " << name;
        const Vector3 p = pieces[k]->Position();
        EXPECT_EQ(p.y, 0.0f);
        // Horizontal distance from the tile's centre at x 20, z -8, hence the plus 8. Pieces stay
        // within a radius of 4, with a little room for float rounding.
        EXPECT_LE(std::hypot(p.x - 20.0f, p.z + 8.0f), 4.0f + 1e-4f);
        const auto* ref = pieces[k]->GetGameObject().GetComponent<Modules::ViewHub::EntityRef>();
        ASSERT_NE(ref, nullptr) << "each piece is spawned into an entity";
        EXPECT_TRUE(ref->Entity.IsAlive());
    }
    // Indexing a map adds a zero for a missing name, so the sum holds even when one of the two
    // rare kinds was never picked.
    EXPECT_EQ(kinds["Kind2"] + kinds["Kind3"], c.Rare);
    EXPECT_GT(kinds["Kind0"], 0);
    EXPECT_GT(kinds["Kind1"], 0);
}

INSTANTIATE_TEST_SUITE_P(Amounts, GarbageSpawnTest, ::testing::Values(RareCase{30, 1}, RareCase{250, 3}),
                         [](const auto& param) { return std::to_string(param.param.Pieces) + "Pieces"; });

TEST_F(TileInitTest, GarbageTemplatesThatCannotBeSpawnedPutNoPieceAndSaySo) {
    // SetUp has added four good kinds; they have to go, or pieces could still be spawned from
    // them.
    config.Garbage.clear();
    GameObject& plain = runtime.CreateTemplate("NotATemplate"); // no ViewElement
    for (int k = 0; k < 3; ++k)
        config.Garbage.push_back(PrefabOf(plain));
    TileView& view = TileTemplate("Tile", TileState::Garbage);
    view.GarbageAmount = 5;
    Spawn(view);
    // Opened after Spawn, so the error it catches must come from the frame that tries to place the
    // pieces.
    Engine::Core::ScopedLogCapture log;
    Frame();
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "no ViewElement"));
    // The ledger counts pieces really placed, not the 5 that were asked for.
    EXPECT_EQ(data->Ledger().PiecesSpawned, 0);
}

// Calls the view directly, so no system is needed and the world is never started.
TEST_F(TilesWorld, ACostSetWhileTheTextIsHiddenIsNotRemembered) {
    TileView& view = TileTemplate("Tile", TileState::Empty);
    view.CostText->SetText("designer");
    view.CostText->GetGameObject().SetActive(false);
    view.SetCost(12);
    EXPECT_EQ(view.CostText->GetText(), "designer");
    view.CostText->GetGameObject().SetActive(true);
    // The same 12 as before: it is written now only because the call on the hidden text did not
    // store it as the last cost.
    view.SetCost(12);
    EXPECT_EQ(view.CostText->GetText(), "12");
    view.CostText->SetText("changed");
    view.SetCost(12);
    EXPECT_EQ(view.CostText->GetText(), "changed") << "the same cost again is not rewritten";
}

// ---- The player on a tile ----

struct TriggerCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* Name;
    TileState State;
    const char* Building; // "base", "storage" or ""
    bool ByPlayer;
    bool Locked;
    // Whether a transfer is expected to begin.
    bool Starts;
};

// GoogleTest finds this by argument lookup and prints the case's name in messages; without it the
// struct would be shown as raw bytes.
void PrintTo(const TriggerCase& c, std::ostream* out) {
    *out << c.Name;
}

class TileTriggerTest : public GameWorld, public ::testing::WithParamInterface<TriggerCase> {
protected:
    void SetUp() override {
        systems.Add<TileTriggerSystem>();
        Start();
        // Set after Start, which works because the systems hold a pointer to this config. The
        // value is checked against the delay put on a tile for sale.
        config.ResourceSpendDelay = 0.75f;
    }
};

// One body serves all cases: it builds the tile from the parameter, puts one visitor on it, then
// checks either that nothing began or that source, target and resource fit the kind of tile.
TEST_P(TileTriggerTest, StartsTheTransferOfTheTilesKind) {
    const TriggerCase& c = GetParam();
    const Entity player = Player();
    const Entity bot = Carrier("Bot", {});
    // Get adds a component that is missing, so a bare call like this one, and those on the tile
    // below, works as setting a tag.
    bot.Get<General::Bot>();
    const Entity tile = Shown("Tile", {});
    tile.Get<General::Tile>().State = c.State;
    const std::string building = c.Building;
    if (building == "base") tile.Get<General::BaseBuilding>();
    if (building == "storage") tile.Get<General::StorageBuilding>();
    if (c.Locked) tile.Get<General::LockedTile>();
    tile.Get<General::TileTriggered>().Other = c.ByPlayer ? player : bot;
    RunSystems();

    ASSERT_EQ(tile.Has<TransferResource>(), c.Starts);
    // A refused visit must leave no delay behind either, as a delay without a transfer would
    // belong to nothing.
    if (!c.Starts) {
        EXPECT_FALSE(tile.Has<General::Delay>());
        return;
    }
    const TransferResource& t = tile.Get<TransferResource>();
    // A tile for sale takes gold from the player, and it is the one kind here that waits before
    // spending starts.
    if (c.State == TileState::Empty) {
        EXPECT_EQ(t.From, player);
        EXPECT_EQ(t.To, tile);
        EXPECT_EQ(t.Resource, ResourceType::Gold);
        ASSERT_TRUE(tile.Has<General::Delay>());
        EXPECT_FLOAT_EQ(tile.Get<General::Delay>().Value, 0.75f);
    } else {
        // A storage hands garbage out and a base takes it in, so the two ends swap while the
        // resource stays the same.
        const bool storage = building == "storage";
        EXPECT_EQ(t.From, storage ? tile : player);
        EXPECT_EQ(t.To, storage ? player : tile);
        EXPECT_EQ(t.Resource, ResourceType::Garbage);
        EXPECT_FALSE(tile.Has<General::Delay>());
    }
}

// The refused cases differ from an accepted one in a single respect where possible: a bot in place
// of the player, or a lock on a tile that would otherwise sell. The two without a building show
// that garbage and bare ground offer no transfer.
INSTANTIATE_TEST_SUITE_P(
    Cases, TileTriggerTest,
    ::testing::Values(TriggerCase{"PlayerAtBase", TileState::Ground, "base", true, false, true},
                      TriggerCase{"PlayerAtStorage", TileState::Ground, "storage", true, false, true},
                      TriggerCase{"PlayerOnTileForSale", TileState::Empty, "", true, false, true},
                      TriggerCase{"PlayerOnGarbage", TileState::Garbage, "", true, false, false},
                      TriggerCase{"PlayerOnBareGround", TileState::Ground, "", true, false, false},
                      TriggerCase{"BotOnTileForSale", TileState::Empty, "", false, false, false},
                      TriggerCase{"BotAtBase", TileState::Ground, "base", false, false, false},
                      TriggerCase{"PlayerOnLockedTileForSale", TileState::Empty, "", true, true, false}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST_F(GameWorld, NoOneOrADeadPlayerStartsNothing) {
    systems.Add<TileTriggerSystem>();
    Start();
    const Entity gone = Player();
    const Entity tile = Shown("Tile", {});
    tile.Get<General::Tile>().State = TileState::Empty;
    for (Entity other : {Entity::Null(), gone}) {
        // Destroyed only now, so the null pass runs first and the second pass hands over a handle
        // whose entity is already dead. The system must check that it is alive, not just that it
        // is not null.
        if (other == gone) gone.Destroy();
        tile.Get<General::TileTriggered>().Other = other;
        RunSystems();
        EXPECT_FALSE(tile.Has<TransferResource>());
    }
}

TEST_F(GameWorld, LeavingATileStopsItsTransferAndItsDelay) {
    systems.Add<TileTriggerSystem>();
    Start();
    const Entity player = Player();
    const Entity tile = Shown("Tile", {});
    tile.Get<General::Tile>().State = TileState::Empty;
    tile.Get<General::TileTriggered>().Other = player;
    RunSystems();
    ASSERT_TRUE(tile.Has<TransferResource>() && tile.Has<General::Delay>());
    RunSystems(); // still there: nothing changes
    EXPECT_TRUE(tile.Has<TransferResource>());
    // Taking the contact away by hand plays the part of the trigger exit; the system reacts to its
    // absence on the next run.
    tile.Del<General::TileTriggered>();
    RunSystems();
    EXPECT_FALSE(tile.Has<TransferResource>());
    EXPECT_FALSE(tile.Has<General::Delay>());
}

TEST_F(GameWorld, TheStoragePanelShowsWhileThePlayerStandsOnItsTile) {
    systems.Add<TileTriggerSystem>();
    Start();
    GameObject& panel = runtime.CreateObject("Panel");
    auto& ui = panel.AddComponent<Modules::Quorvel::Buildings::StorageUI>();
    ui.Canvas = &panel.AddComponent<Engine::Ui::Canvas>();
    // Starts hidden, so the first check proves that the system turned the canvas on.
    ui.Canvas->SetEnabled(false);
    const Entity player = Player();
    // The storage is made as a carrier because it hands over garbage and so has a pile of its own.
    const Entity storage = Carrier("Storage", {});
    storage.Get<General::Tile>().State = TileState::Ground;
    storage.Get<General::StorageBuilding>().UI = &ui;

    storage.Get<General::TileTriggered>().Other = player;
    RunSystems();
    EXPECT_TRUE(ui.Canvas->Enabled());
    storage.Del<General::TileTriggered>();
    RunSystems();
    EXPECT_FALSE(ui.Canvas->Enabled());
    EXPECT_FALSE(storage.Has<TransferResource>());
}

// The tile's own trigger, through the physics world: a 10 x 2 x 10 trigger box at the origin.
struct TileContactTest : TilesWorld {
    Engine::Physics::PhysicsWorld physics{runtime};
    TileView* view = nullptr;
    Entity tile;

    // Start is never called here, so the contact on the tile comes from the physics step through
    // the view, with no system to alter it.
    void SetUp() override {
        view = &TileTemplate("Tile", TileState::Empty);
        Engine::Physics::AddCollider(
            view->GetGameObject(),
            {.Shape = Engine::Physics::ShapeType::Box, .Size = {10, 2, 10}, .IsTrigger = true});
        tile = Spawn(*view);
    }
    // A body with a small sphere; `withRef` gives its object an EntityRef to `entity`.
    GameObject& Body(const char* name, Entity entity, Vector3 position,
                     Engine::Scene::Transform* parent = nullptr) {
        GameObject& object = runtime.CreateObject(name, parent);
        object.GetTransform().SetPosition(position);
        object.AddComponent<Engine::Physics::Rigidbody>();
        Engine::Physics::AddCollider(object, {.Shape = Engine::Physics::ShapeType::Sphere, .Radius = 0.5f});
        // A null entity leaves the object without a reference, which is how the bodies with no
        // owner of their own are made.
        if (!entity.IsNull()) object.AddComponent<Modules::ViewHub::EntityRef>().Entity = entity;
        return object;
    }
};

// Follows one contact through enter, stay, a second visitor and exit. The component holds a single
// visitor, so the test pins down what happens to it when two bodies overlap the same tile.
TEST_F(TileContactTest, ThePlayerInsideIsReportedEveryStepAndABotDoesNotDisplaceHim) {
    const Entity player = Player();
    const Entity bot = world.NewEntity();
    bot.Get<General::Bot>();
    GameObject& playerBody = Body("PlayerBody", player, {0, 0, 0});
    physics.Step();
    ASSERT_TRUE(tile.Has<General::TileTriggered>()) << "from the step it enters";
    EXPECT_EQ(tile.Get<General::TileTriggered>().Other, player);
    tile.Del<General::TileTriggered>(); // the frame's end would not, but a stay writes it again
    physics.Step();
    ASSERT_TRUE(tile.Has<General::TileTriggered>());

    // At 2, 0, 2 the bot is inside the box, which reaches 5 units from the origin along x and z.
    GameObject& botBody = Body("BotBody", bot, {2, 0, 2});
    physics.Step();
    EXPECT_EQ(tile.Get<General::TileTriggered>().Other, player) << "another entity leaves Other as it was";
    botBody.GetTransform().SetPosition({30, 0, 0});
    physics.Step();
    EXPECT_FALSE(tile.Has<General::TileTriggered>()) << "any collider leaving removes it";
    physics.Step();
    EXPECT_TRUE(tile.Has<General::TileTriggered>()) << "the next step with the player inside adds it again";
    playerBody.GetTransform().SetPosition({-30, 0, 0});
    physics.Step();
    EXPECT_FALSE(tile.Has<General::TileTriggered>());
}

TEST_F(TileContactTest, AColliderWithoutItsOwnEntityRefNamesItsParentsEntityOrNone) {
    const Entity player = Player();
    GameObject& root = runtime.CreateObject("PlayerRoot");
    root.AddComponent<Modules::ViewHub::EntityRef>().Entity = player;
    // The collider sits on a child with no reference of its own, so the player is found through
    // the parent.
    Body("Vacuum", Entity::Null(), {0, 0, 0}, &root.GetTransform());
    physics.Step();
    ASSERT_TRUE(tile.Has<General::TileTriggered>());
    EXPECT_EQ(tile.Get<General::TileTriggered>().Other, player);

    // Moving the root carries the child out of the box. The step after it clears the old contact,
    // so the next one can only come from the driftwood.
    root.GetTransform().SetPosition({50, 0, 0});
    physics.Step();
    // With neither a reference nor a parent, the body is still reported, but with a null entity.
    // The trigger system has to cope with such a contact.
    Body("Driftwood", Entity::Null(), {1, 0, 1});
    physics.Step();
    ASSERT_TRUE(tile.Has<General::TileTriggered>());
    EXPECT_TRUE(tile.Get<General::TileTriggered>().Other.IsNull());
}

// ---- Unlocking ----

TEST_F(GameWorld, BuyingATileOpensEveryTileLockedBehindItButNoFurther) {
    systems.Add<TilesUnlockSystem>();
    Start();
    // A negative `lockedBy` means no lock, since 0 is a valid tile id.
    auto tile = [&](int id, TileState state, int lockedBy) {
        const Entity e = world.NewEntity();
        auto& record = e.Get<General::Tile>();
        record.Id = id;
        record.State = state;
        if (lockedBy >= 0) e.Get<General::LockedTile>().UnlockedById = lockedBy;
        return e;
    };
    const Entity a = tile(0, TileState::Ground, -1);
    const Entity b = tile(1, TileState::Empty, 0);
    const Entity c = tile(2, TileState::Garbage, 0);
    const Entity d = tile(3, TileState::Empty, 1); // behind b
    // Waits for id 5, which no tile here has, so it must stay locked through both purchases.
    const Entity e = tile(4, TileState::Empty, 5);
    a.Get<General::TilePurchasedSignal>();
    RunSystems();
    EXPECT_FALSE(b.Has<General::LockedTile>());
    EXPECT_FALSE(c.Has<General::LockedTile>());
    EXPECT_TRUE(d.Has<General::LockedTile>()) << "no cascade: b is open, not bought";
    EXPECT_TRUE(e.Has<General::LockedTile>());
    // RunSystems leaves signals in place, so A's purchase is removed here. The second run then
    // sees only B's.
    endFrame.Run();
    b.Get<General::TilePurchasedSignal>();
    RunSystems();
    EXPECT_FALSE(d.Has<General::LockedTile>());
    EXPECT_TRUE(e.Has<General::LockedTile>());
}

} // namespace
