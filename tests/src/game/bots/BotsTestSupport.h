/*
 * Builds a small game round for tests and steps it by hand. The constructor loads the configs,
 * publishes the game data as a runtime service and prepares pools and ground; a test or derived
 * fixture then adds systems, calls Start once, and drives time with Frame or Frames. Systems have
 * to be registered before Start, which injects into and initialises the groups. Signals raised in
 * the shared world last until endFrame runs, so a test that must see one runs systems and endFrame
 * separately instead of calling Frame.
 */
#pragma once
// A small round for the bots and the storage: a runtime with a tween engine and a walkable square
// of 40 x 40 units, the blocks pool, game data with two storage levels (20 and 50 blocks) and bots
// of 4 blocks, and the game's systems from the transfers to the piles in the game's order. Frames
// run as the game runs them: systems, end-of-frame removals, tweens, then the agents' step.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ecs/Ecs.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavWalkable.h"
#include "engine/scene/AssetRef.h"
#include "engine/scene/Runtime.h"
#include "engine/tween/TweenEngine.h"
#include "src/game/bots/BotSpawnSystem.h"
#include "src/game/bots/BotStateSystem.h"
#include "src/game/bots/BotTargetFindingSystem.h"
#include "src/game/bots/BotViewComponent.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/game/general/GameConfig.h"
#include "src/game/general/GarbagePileSystem.h"
#include "src/game/general/PileConfig.h"
#include "src/game/pools/CoinsPool.h"
#include "src/game/pools/GarbageBlocksPool.h"
#include "src/game/pools/PoolableVisuals.h"
#include "src/game/tiles/DelaySystem.h"
#include "src/game/tiles/ResourcesTransferringSystem.h"
#include "src/root_ecs/TimeService.h"
#include "src/view_hub/SceneView.h"
#include "src/view_hub/ViewElement.h"
#include "tests/src/game/general/GeneralTestSupport.h"

namespace BotsTest {

using Engine::Core::Vector3;
using Engine::Ecs::Entity;
using Engine::Scene::GameObject;
namespace General = Modules::Quorvel::General;
namespace Pools = Modules::Quorvel::Pools;
namespace Bots = Modules::Quorvel::Bots;

// Wraps an existing object as a prefab asset without loading anything. The entry just refers to
// the object, which must outlive the reference; that holds for config, which is declared after
// runtime and so destroyed before it.
inline Engine::Scene::AssetRef<GameObject> PrefabOf(GameObject& prefab) {
    auto entry = std::make_shared<Engine::Scene::Detail::AssetEntry>();
    entry->Kind = Engine::Scene::Detail::AssetKind::Prefab;
    entry->Template = &prefab;
    Engine::Scene::AssetRef<GameObject> ref;
    ref.SetEntry(entry);
    return ref;
}

class Round : public ::testing::Test {
protected:
    static constexpr float Dt = 0.02f;
    static constexpr int BotCapacity = 4;

    // Members are destroyed in reverse order: the system groups and the game data go before the
    // world, and the world before the runtime that its views point into. Keep that order when
    // adding a member.
    GeneralTest::ConfigFolder configs{"bots_round"};
    Engine::Scene::Runtime runtime;
    Engine::Tween::TweenEngine tweens{runtime};
    Engine::Nav::NavMesh nav{runtime};
    Engine::Ecs::World world;
    General::GameConfig config;
    General::PileConfig playerConfig;
    Modules::RootEcs::TimeService time;
    std::unique_ptr<General::CurrentGameData> data;
    Pools::GarbageBlocksPool* blocks = nullptr;
    Pools::CoinsPool* coins = nullptr;
    Engine::Ecs::EcsSystems systems{world};
    Engine::Ecs::EcsSystems endFrame{world};
    bool initialised = false;

    explicit Round(int money = 0) {
        configs.Write("bot.json", R"({"type": "PileConfig", "Speed": 5, "GarbagePileWidth": 2,
                                      "GarbagePileDepth": 2, "MaxGarbage": 4})");
        configs.Write("storage_0.json", R"({"type": "PileConfig", "MaxGarbage": 20})");
        // This level also sets the pile width, which level 0 leaves unset, so an upgrade can
        // change the layout as well as the capacity.
        configs.Write("storage_1.json", R"({"type": "PileConfig", "MaxGarbage": 50, "GarbagePileWidth": 6})");
        configs.Write("upgrades.json", R"({"type": "UpgradeConfig", "StorageUpgradePrices": [30, 60],
            "StorageLevels": ["storage_0.json", "storage_1.json"], "BotsPrices": [10, 20, 40]})");
        // Loaded after the four files are written, since upgrades.json refers to the storage
        // configs by file name.
        data = std::make_unique<General::CurrentGameData>(
            money, 0,
            std::vector<Engine::Scene::AssetRef<General::PileConfig>>{
                configs.Load<General::PileConfig>("bot.json")},
            configs.Load<General::UpgradeConfig>("upgrades.json"), world);
        runtime.Services().Set<General::CurrentGameData>(data.get());

        GameObject& block = runtime.CreateTemplate("Block");
        block.AddComponent<Pools::PoolableVisuals>();
        config.GarbageBlockPrefab = PrefabOf(block);
        GameObject& coin = runtime.CreateTemplate("Coin");
        coin.AddComponent<Pools::PoolableVisuals>();
        config.CoinPrefab = PrefabOf(coin);
        blocks = &runtime.CreateObject("BlocksPool").AddComponent<Pools::GarbageBlocksPool>();
        coins = &runtime.CreateObject("CoinsPool").AddComponent<Pools::CoinsPool>();
        // Warmed with the same visuals component that Fill reaches through
        // config.GarbageBlockPrefab, so both name one prefab to the pool.
        blocks->Prewarm(100, *block.GetComponent<Pools::PoolableVisuals>());
        runtime.CreateObject("Ground").AddComponent<Engine::Nav::NavWalkable>().Size = {40.0f, 40.0f};

        // A signal type left out of this list would stay on its entity after the frame and could
        // be handled again in the next one.
        endFrame.OneFrame<General::AddGarbageToPileSignal>()
            .OneFrame<General::SpawnBotSignal>()
            .OneFrame<General::UpgradeSignal>()
            .OneFrame<General::InitStorageUISignal>();
    }
    ~Round() override {
        // A test may end without calling Start; the groups are then uninitialised and Destroy is
        // skipped.
        if (initialised) {
            systems.Destroy();
            endFrame.Destroy();
        }
        // The service refers to an object owned by data, so it is cleared before data is
        // destroyed.
        runtime.Services().Set<General::CurrentGameData>(nullptr);
    }

    // The game's systems between the transfers and the piles, in the game's order.
    void AddGameSystems() {
        // Call this before Start. Systems run in the order they are added, so those a derived
        // fixture adds in its constructor run ahead of these.
        systems.Add<Modules::Quorvel::Tiles::ResourcesTransferringSystem>();
        systems.Add<Modules::Quorvel::Tiles::DelaySystem>();
        systems.Add<Bots::BotSpawnSystem>();
        systems.Add<Bots::BotTargetFindingSystem>();
        systems.Add<Bots::BotStateSystem>();
        systems.Add<General::GarbagePileSystem>();
    }
    void Start() {
        // Dependencies are injected before Init so that they are in place when the init hooks run.
        // The endFrame group holds just signal removals and gets none.
        systems.Inject(&playerConfig)
            .Inject(data.get())
            .Inject(&config)
            .Inject(coins)
            .Inject(blocks)
            .Inject(&runtime)
            .Inject(&time);
        systems.Init();
        endFrame.Init();
        initialised = true;
    }
    // The clock moves first, so systems read this frame's delta and time. Tweens and agents step
    // after the systems: they act on what was set in this frame, and systems see the resulting
    // positions in the next.
    void Frame(float dt = Dt) {
        time.DeltaTime = dt;
        time.Time += dt;
        systems.Run();
        endFrame.Run();
        tweens.Update(dt);
        nav.Step(dt);
    }
    // Uses the default step, so Frames(50) advances the clock by 50 * 0.02 = 1 second.
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    // Fills SceneView directly instead of spawning through a ViewElement, so no view component
    // takes part.
    Entity Shown(const char* name, Vector3 position) {
        GameObject& object = runtime.CreateObject(name);
        object.GetTransform().SetPosition(position);
        const Entity e = world.NewEntity();
        auto& view = e.Get<Modules::ViewHub::SceneView>();
        view.SceneObject = &object;
        view.Transform = &object.GetTransform();
        return e;
    }
    // The parent for the blocks is a child of the carrier's object and therefore moves with it.
    Entity Carrier(const char* name, Vector3 position) {
        const Entity e = Shown(name, position);
        GameObject& parent =
            runtime.CreateObject("Blocks", e.Get<Modules::ViewHub::SceneView>().Transform.Get());
        e.Get<General::GarbagePile>().BlocksParent = &parent.GetTransform();
        return e;
    }
    Entity Storage(Vector3 position) {
        const Entity e = Carrier("Storage", position);
        // Get attaches the component here; its UI stays unset until a test assigns one.
        e.Get<General::StorageBuilding>();
        return e;
    }
    // A bot template: an agent at the root, route points as children at the given local offsets.
    GameObject& BotTemplate(const std::vector<Vector3>& route = {}) {
        GameObject& root = runtime.CreateObject("Bot");
        auto& agent = root.AddComponent<Engine::Nav::NavAgent>();
        agent.Acceleration = 0.0f;
        agent.StoppingDistance = 0.2f;
        auto& view = root.AddComponent<Bots::BotViewComponent>();
        view.Agent = &agent;
        for (std::size_t i = 0; i < route.size(); ++i) {
            GameObject& point = runtime.CreateObject("Route" + std::to_string(i), &root.GetTransform());
            point.GetTransform().SetLocalPosition(route[i]);
            view.PathPoints.emplace_back(&point.GetTransform());
        }
        // Listed once the view has its agent and path points, because Spawn hands the listed
        // components to the entity.
        root.AddComponent<Modules::ViewHub::ViewElement>()._components = {&view};
        return root;
    }
    // A bot spawned where it stands, with a pile.
    Entity Bot(Vector3 position, const std::vector<Vector3>& route = {}) {
        GameObject& root = BotTemplate(route);
        // Moving the root also carries the route points, which are its children: with the root at
        // {5, 0, 5}, an offset of {1, 0, 0} stands at {6, 0, 5}.
        root.GetTransform().SetPosition(position);
        const Entity e = world.NewEntity();
        root.GetComponent<Modules::ViewHub::ViewElement>()->Spawn(e, world);
        GameObject& parent = runtime.CreateObject("Blocks", &root.GetTransform());
        e.Get<General::GarbagePile>().BlocksParent = &parent.GetTransform();
        return e;
    }
    Entity Piece(Vector3 position) {
        const Entity e = Shown("Piece", position);
        e.Get<General::Garbage>();
        return e;
    }
    // Places blocks directly, without the transfer systems. The pile config is looked up at the
    // time of the call, so set the storage level first; at level 0 a storage's MaxGarbage is 20.
    void Fill(Entity carrier, int count) {
        auto& pile = carrier.Get<General::GarbagePile>();
        General::GarbagePileSystem::Place(pile, count, data->GetPileConfig(carrier, playerConfig), *blocks,
                                          *config.GarbageBlockPrefab->GetComponent<Pools::PoolableVisuals>());
    }
    static int BlocksOn(Entity carrier) {
        return static_cast<int>(carrier.Get<General::GarbagePile>().Blocks.size());
    }
    static Vector3 At(Entity e) { return e.Get<Modules::ViewHub::SceneView>().Transform->Position(); }
    static Engine::Nav::NavAgent& Agent(Entity bot) { return *bot.Get<General::Bot>().Agent.Get(); }
    // Distance on the ground plane, ignoring height: {0, 5, 0} to {3, 0, 4} gives 5.
    static float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

} // namespace BotsTest
