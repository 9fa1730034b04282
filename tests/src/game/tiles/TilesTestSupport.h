#pragma once
// A small game world for the tile and transfer systems: a runtime with a tween engine, the blocks
// and coins pools with their templates, the game data, and the systems under test run frame by
// frame the way the game runs them (systems, then the end-of-frame removals, then the tweens).

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ecs/Ecs.h"
#include "engine/scene/AssetRef.h"
#include "engine/scene/Runtime.h"
#include "engine/tween/TweenEngine.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/game/general/GameConfig.h"
#include "src/game/general/PileConfig.h"
#include "src/game/pools/CoinsPool.h"
#include "src/game/pools/GarbageBlocksPool.h"
#include "src/game/pools/PoolableVisuals.h"
#include "src/root_ecs/TimeService.h"
#include "src/view_hub/SceneView.h"

namespace TilesTest {

using Engine::Core::Vector3;
using Engine::Ecs::Entity;
using Engine::Scene::GameObject;
namespace General = Modules::Quorvel::General;
namespace Pools = Modules::Quorvel::Pools;

// A prefab reference to a template made in the test.
inline Engine::Scene::AssetRef<GameObject> PrefabOf(GameObject& prefab) {
    auto entry = std::make_shared<Engine::Scene::Detail::AssetEntry>();
    entry->Kind = Engine::Scene::Detail::AssetKind::Prefab;
    entry->Template = &prefab;
    Engine::Scene::AssetRef<GameObject> ref;
    ref.SetEntry(entry);
    return ref;
}

class GameWorld : public ::testing::Test {
protected:
    static constexpr float Dt = 0.1f;

    Engine::Scene::Runtime runtime;
    Engine::Tween::TweenEngine tweens{runtime};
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

    GameWorld() {
        {
            Engine::Core::ScopedLogCapture quiet; // no upgrade or bot configs: not needed here
            data = std::make_unique<General::CurrentGameData>(
                0, 0, std::vector<Engine::Scene::AssetRef<General::PileConfig>>{},
                Engine::Scene::AssetRef<General::UpgradeConfig>{}, world);
        }
        GameObject& block = runtime.CreateTemplate("Block");
        block.AddComponent<Pools::PoolableVisuals>();
        config.GarbageBlockPrefab = PrefabOf(block);
        GameObject& coin = runtime.CreateTemplate("Coin");
        coin.AddComponent<Pools::PoolableVisuals>();
        config.CoinPrefab = PrefabOf(coin);
        blocks = &runtime.CreateObject("BlocksPool").AddComponent<Pools::GarbageBlocksPool>();
        coins = &runtime.CreateObject("CoinsPool").AddComponent<Pools::CoinsPool>();
        blocks->Prewarm(40, *block.GetComponent<Pools::PoolableVisuals>());
        endFrame.OneFrame<General::TilePurchasedSignal>()
            .OneFrame<General::InitTileSignal>()
            .OneFrame<General::AddGarbageToPileSignal>()
            .OneFrame<General::SpawnBotSignal>()
            .OneFrame<General::CoinsToCollect>();
    }
    ~GameWorld() override {
        if (initialised) {
            systems.Destroy();
            endFrame.Destroy();
        }
    }

    void Start() {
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
    // One rendered frame: the systems, the end-of-frame removals, then the tweens.
    void Frame(float dt = Dt) {
        time.DeltaTime = dt;
        time.Time += dt;
        systems.Run();
        endFrame.Run();
        tweens.Update(dt);
    }
    // The systems only, leaving this frame's signals in place to look at.
    void RunSystems(float dt = Dt) {
        time.DeltaTime = dt;
        time.Time += dt;
        systems.Run();
    }

    // An entity shown by a fresh scene object at `position`.
    Entity Shown(const char* name, Vector3 position) {
        GameObject& object = runtime.CreateObject(name);
        object.GetTransform().SetPosition(position);
        const Entity e = world.NewEntity();
        auto& view = e.Get<Modules::ViewHub::SceneView>();
        view.SceneObject = &object;
        view.Transform = &object.GetTransform();
        return e;
    }
    // A carrier with an empty pile whose blocks sit under a child of its object.
    Entity Carrier(const char* name, Vector3 position) {
        const Entity e = Shown(name, position);
        GameObject& parent =
            runtime.CreateObject("Blocks", e.Get<Modules::ViewHub::SceneView>().Transform.Get());
        e.Get<General::GarbagePile>().BlocksParent = &parent.GetTransform();
        return e;
    }
    Entity Player(Vector3 position = {}) {
        const Entity e = Carrier("Player", position);
        e.Get<General::PlayerComponent>();
        return e;
    }
    // Puts `count` blocks from the pool on the pile, laid out 5 wide as the pile system does.
    void FillPile(Entity carrier, int count) {
        auto& pile = carrier.Get<General::GarbagePile>();
        const GameObject& prefab = *config.GarbageBlockPrefab;
        for (int k = 0; k < count; ++k) {
            if (pile.ColumnInd == 5) {
                pile.ColumnInd = 0;
                if (++pile.RowInd == 5) {
                    pile.RowInd = 0;
                    ++pile.LayerInd;
                }
            }
            Pools::PoolableVisuals& block = blocks->Get(*prefab.GetComponent<Pools::PoolableVisuals>());
            block.GetTransform().SetParent(pile.BlocksParent.Get(), true);
            block.GetTransform().SetLocalPosition(
                Vector3{float(pile.ColumnInd), float(pile.LayerInd), float(pile.RowInd)} * 0.6f);
            block.GetGameObject().SetActive(true);
            pile.Blocks.emplace_back(&block);
            ++pile.ColumnInd;
        }
    }
    int CoinsToCollect(Entity e) const {
        return e.Has<General::CoinsToCollect>() ? e.Get<General::CoinsToCollect>().Value : 0;
    }
};

} // namespace TilesTest
