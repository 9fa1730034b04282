/*
 * Tests derive from GarbageLoop, build carriers and pieces, write contacts with Touch and advance
 * the game with Frame. The systems are registered and injected on the first Frame or Fill, and
 * they receive the configs by pointer, so a test can change capacities in its own body. Contacts
 * and pile signals last for one frame: the systems read them and the fixture removes them before
 * the engine ticks. The world and the runtime own what the helpers create; the returned values are
 * handles.
 */
#pragma once
// A small world for the garbage loop: the blocks pool, the game data, the collection, pile and
// timed-destruction systems in their game order, carriers with piles and vacuums, and pieces.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ecs/Ecs.h"
#include "engine/physics/Collider.h"
#include "engine/scene/AssetRef.h"
#include "engine/scene/Runtime.h"
#include "engine/tween/TweenEngine.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/game/general/GameConfig.h"
#include "src/game/general/GarbageCollectionSystem.h"
#include "src/game/general/GarbagePileSystem.h"
#include "src/game/general/PileConfig.h"
#include "src/game/pools/GarbageBlocksPool.h"
#include "src/game/pools/PoolableVisuals.h"
#include "src/physics_bridge/ContactComponents.h"
#include "src/root_ecs/TimeService.h"
#include "src/utils/TimedDestructorSystem.h"
#include "src/view_hub/SceneView.h"

namespace GarbageLoopTest {

using Engine::Core::Vector3;
using Engine::Ecs::Entity;
using Engine::Scene::GameObject;
namespace General = Modules::Quorvel::General;
namespace Pools = Modules::Quorvel::Pools;

// Builds a prefab reference in memory, with no document behind it. The entry only points at the
// template, so the runtime that owns the template must outlive the reference.
inline Engine::Scene::AssetRef<GameObject> PrefabOf(GameObject& prefab) {
    auto entry = std::make_shared<Engine::Scene::Detail::AssetEntry>();
    entry->Kind = Engine::Scene::Detail::AssetKind::Prefab;
    entry->Template = &prefab;
    Engine::Scene::AssetRef<GameObject> ref;
    ref.SetEntry(entry);
    return ref;
}

// The bots' configuration as the game data reads it (an asset reference).
inline Engine::Scene::AssetRef<General::PileConfig> ConfigOf(std::unique_ptr<General::PileConfig> config) {
    auto entry = std::make_shared<Engine::Scene::Detail::AssetEntry>();
    entry->Kind = Engine::Scene::Detail::AssetKind::Config;
    // The entry takes over the config, which then lives as long as some reference shares the
    // entry.
    entry->Config = std::move(config);
    Engine::Scene::AssetRef<General::PileConfig> ref;
    ref.SetEntry(entry);
    return ref;
}

// A cheap copyable handle: the entity belongs to the world, the collider and the object to the
// runtime. Pile may only be called while the entity is alive.
struct Carrier {
    Entity E;
    Engine::Physics::SphereCollider* Vacuum = nullptr;
    GameObject* Object = nullptr;
    General::GarbagePile& Pile() const { return E.Get<General::GarbagePile>(); }
    int Blocks() const { return static_cast<int>(Pile().Blocks.size()); }
};

class GarbageLoop : public ::testing::Test {
protected:
    static constexpr float Dt = 0.1f;

    // The order of these members counts: the tween engine is built on the runtime and the systems
    // on the world, and destruction runs in reverse.
    Engine::Scene::Runtime runtime;
    Engine::Tween::TweenEngine tweens{runtime};
    Engine::Ecs::World world;
    General::GameConfig config;
    General::PileConfig playerConfig;
    // Does not own the config. It is owned by the asset entry that the game data was given, so it
    // must not be used once that entry is gone.
    General::PileConfig* botConfig = nullptr;
    Modules::RootEcs::TimeService time;
    // Held by pointer so that a test can free the data ahead of the rest of the fixture.
    std::unique_ptr<General::CurrentGameData> data;
    Pools::GarbageBlocksPool* blocks = nullptr;
    Engine::Ecs::EcsSystems systems{world};
    bool initialised = false;

    GarbageLoop() {
        // The pool is filled from the PoolableVisuals of this template, so the component has to be
        // added before Prewarm.
        GameObject& block = runtime.CreateTemplate("Block");
        block.AddComponent<Pools::PoolableVisuals>();
        config.GarbageBlockPrefab = PrefabOf(block);
        blocks = &runtime.CreateObject("Blocks").AddComponent<Pools::GarbageBlocksPool>();
        blocks->Prewarm(200, *block.GetComponent<Pools::PoolableVisuals>());
        auto bot = std::make_unique<General::PileConfig>();
        bot->MaxGarbage = 15;
        // Taken before the move below empties the unique pointer.
        botConfig = bot.get();
        data = std::make_unique<General::CurrentGameData>(0, 0, std::vector{ConfigOf(std::move(bot))},
                                                          Engine::Scene::AssetRef<General::UpgradeConfig>(),
                                                          world);
    }
    ~GarbageLoop() override {
        // A test that ran no frame has no initialised systems to destroy.
        if (initialised) systems.Destroy();
    }

    // The order of the systems is part of what is tested: collection asks for blocks, the pile
    // system places them in the same run, and the countdown to destruction comes last. Injection
    // has to be complete before Init.
    void Init() {
        systems.Add<General::GarbageCollectionSystem>();
        systems.Add<General::GarbagePileSystem>();
        systems.Add<Modules::Utils::TimedDestructorSystem>();
        systems.Inject(&playerConfig)
            .Inject(data.get())
            .Inject(&config)
            .Inject(blocks)
            .Inject(&runtime)
            .Inject(&time);
        systems.Init();
        initialised = true;
    }

    // One game frame: the systems, the end-of-frame removals, then the engine's frame (tweens,
    // deferred destroys).
    void Frame(float dt = Dt) {
        if (!initialised) Init();
        // The systems and the tick below use the same step, which keeps the countdown of a piece
        // and its flight in line.
        time.DeltaTime = dt;
        systems.Run();
        // Without these removals the next frame would handle the same contact again and add the
        // same blocks twice.
        world.RemoveAll<Modules::PhysicsBridge::Triggered>();
        world.RemoveAll<General::AddGarbageToPileSignal>();
        runtime.Tick(dt);
    }
    void Frames(float seconds) {
        // The small tolerance absorbs the rounding of repeated 0.1 steps, so 0.5 s gives five
        // frames and not a sixth.
        for (float t = 0.0f; t < seconds - 1e-4f; t += Dt)
            Frame();
    }

    Carrier MakeCarrier(bool player, Vector3 vacuumAt = {0.0f, 1.0f, 0.0f}) {
        Carrier c;
        c.E = world.NewEntity();
        c.Object = &runtime.CreateObject(player ? "Player" : "Bot");
        GameObject& pile = runtime.CreateObject("Pile", &c.Object->GetTransform());
        GameObject& vacuum = runtime.CreateObject("Vacuum", &c.Object->GetTransform());
        vacuum.GetTransform().SetPosition(vacuumAt);
        c.Vacuum = &vacuum.AddComponent<Engine::Physics::SphereCollider>();
        c.E.Get<General::GarbagePile>().BlocksParent = &pile.GetTransform();
        // The only difference between the two kinds of carrier is this component; the objects
        // below them are built alike.
        if (player)
            c.E.Get<General::PlayerComponent>();
        else
            c.E.Get<General::Bot>();
        return c;
    }
    // Puts `count` blocks on the carrier's pile at once.
    void Fill(const Carrier& c, int count) {
        if (!initialised) Init();
        // Adds to an amount already waiting. Only the systems run here, without an engine tick, so
        // flights in progress do not advance.
        c.E.Get<General::AddGarbageToPileSignal>().Value += count;
        systems.Run();
        world.RemoveAll<General::AddGarbageToPileSignal>();
    }

    Entity MakePiece(Vector3 at = {3.0f, 0.0f, 0.0f}) {
        GameObject& object = runtime.CreateObject("Piece");
        object.GetTransform().SetPosition(at);
        const Entity piece = world.NewEntity();
        auto& view = piece.Get<Modules::ViewHub::SceneView>();
        view.SceneObject = &object;
        view.Transform = &object.GetTransform();
        piece.Get<General::Garbage>().Visuals = &object.GetTransform();
        return piece;
    }
    // The contact sits on the piece and names the vacuum's collider and the carrier's entity. It
    // takes effect at the next Frame, and a second Touch before that overwrites the first.
    static void Touch(Entity piece, const Carrier& by) {
        auto& contact = piece.Get<Modules::PhysicsBridge::Triggered>();
        contact.Collider = by.Vacuum;
        contact.Other = by.E;
    }
    // Touches and collects `count` fresh pieces, one per frame.
    void Collect(const Carrier& by, int count) {
        for (int i = 0; i < count; ++i) {
            Touch(MakePiece(), by);
            Frame();
        }
    }
    static int Partial(const Carrier& c) {
        // Has is asked first because Get would add the component, and the tests check for its
        // absence.
        return c.E.Has<General::GarbageCollected>() ? c.E.Get<General::GarbageCollected>().Value : 0;
    }
};

} // namespace GarbageLoopTest
