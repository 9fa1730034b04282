#pragma once
// A small world for the coin flight and the counters: a 1000 x 1000 pixel screen seen by a main
// camera at the origin looking along +z (so the pixel (500, 500) at depth 50 is the world point
// (0, 0, 50)), a coins pool of a real coin template, the game data, and the two systems in game
// order, with CoinsToCollect cleared after them as the end of a frame does.

#include <memory>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Log.h"
#include "engine/ecs/Ecs.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/game/general/GameConfig.h"
#include "src/game/pools/CoinsPool.h"
#include "src/game/pools/PoolsTypes.h"
#include "src/game/ui/CoinsCollectionSystem.h"
#include "src/game/ui/MoneyInFlight.h"
#include "src/game/ui/ResourcesCounterSystem.h"
#include "src/root_ecs/TimeService.h"
#include "src/view_hub/SceneView.h"
#include "tests/src/game/general/GeneralTestSupport.h"

namespace CoinsTest {

using Engine::Core::Vector3;
using Engine::Ecs::Entity;
using namespace Modules::Quorvel;

constexpr float Dt = 1.0f / 60.0f;

// A counter's parts: two labels and the coin icon, on real objects.
struct CounterParts {
    Engine::Ui::Text* Money = nullptr;
    Engine::Ui::Text* Garbage = nullptr;
    Engine::Scene::Transform* Icon = nullptr;
};

class CoinsWorld {
public:
    explicit CoinsWorld(int startMoney = 30) : Folder("quorvel_coins_test") {
        Modules::Quorvel::Pools::RegisterPoolsTypes(Runtime().Types());
        Folder.Write("coin.json", R"({"type": "Prefab", "objects": [
            {"id": "root", "name": "Coin", "components": [{"type": "PoolableVisuals"}]}]})");
        Config.CoinPrefab = Folder.Load<Engine::Scene::GameObject>("coin.json");
        Engine::Scene::GameObject& eye = Runtime().CreateObject("Camera");
        eye.SetTag(Engine::Camera::Camera::MainCameraTag);
        Camera = &eye.AddComponent<Engine::Camera::Camera>();
        Pool = &Runtime().CreateObject("CoinsPool").AddComponent<Pools::CoinsPool>();
        Engine::Core::ScopedLogCapture quiet; // no upgrades nor bots: not what these tests are about
        Pool->Prewarm(30, *Config.CoinPrefab->GetComponent<Pools::PoolableVisuals>());
        Data = std::make_unique<General::CurrentGameData>(
            startMoney, 0, std::vector<Engine::Scene::AssetRef<General::PileConfig>>{},
            Engine::Scene::AssetRef<General::UpgradeConfig>{}, World);
        Time.DeltaTime = Dt;
    }
    ~CoinsWorld() {
        if (Systems) Systems->Destroy();
    }

    // Builds and initialises the group; `withPool` false leaves the coins pool out.
    void Start(bool withPool = true) {
        Systems = std::make_unique<Engine::Ecs::EcsSystems>(World);
        Coins = &Systems->Add<UI::CoinsCollectionSystem>();
        Systems->Add<UI::ResourcesCounterSystem>();
        Systems->OneFrame<General::CoinsToCollect>();
        Systems->Inject(&Time).Inject(Data.get()).Inject(&Config).Inject(&Runtime());
        if (withPool) Systems->Inject(Pool);
        Systems->Init();
    }
    void Frame() { Systems->Run(); }
    // Frames until no coin flies (at most `limit`); the number of frames run.
    int FlyAll(int limit = 10000) {
        int frames = 0;
        while (!Flights().IsEmpty() && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }

    // A counter whose coin icon sits at the pixel `iconPixel`.
    CounterParts AddCounter(Vector3 iconPixel = {500.0f, 500.0f, 0.0f}) {
        CounterParts parts;
        parts.Money =
            &Engine::Ui::CreateUiObject(Runtime(), "Money").GetGameObject().AddComponent<Engine::Ui::Text>();
        parts.Garbage = &Engine::Ui::CreateUiObject(Runtime(), "Garbage")
                             .GetGameObject()
                             .AddComponent<Engine::Ui::Text>();
        parts.Icon = &Runtime().CreateObject("CoinIcon").GetTransform();
        parts.Icon->SetPosition(iconPixel);
        General::ResourcesCounter& counter = World.NewEntity().Get<General::ResourcesCounter>();
        counter.Money = parts.Money;
        counter.Garbage = parts.Garbage;
        counter.CoinIcon = parts.Icon;
        return parts;
    }
    // A base building shown at `position`.
    Entity AddBuilding(Vector3 position = Vector3::Zero()) {
        Engine::Scene::GameObject& object = Runtime().CreateObject("BaseBuilding");
        object.GetTransform().SetPosition(position);
        const Entity e = World.NewEntity();
        e.Get<General::BaseBuilding>();
        auto& view = e.Get<Modules::ViewHub::SceneView>();
        view.SceneObject = &object;
        view.Transform = &object.GetTransform();
        return e;
    }
    // Blocks landing in `building` this frame, counted as sold like the transfer does.
    void Land(Entity building, int blocks) {
        building.Get<General::CoinsToCollect>().Value += blocks;
        Data->Ledger().BlocksSold += blocks;
    }
    // Sold blocks not yet paid for must all be in flight, at every frame end.
    bool BooksBalance() {
        return Data->Ledger().BlocksSold == Data->Ledger().MoneyEarned + UI::MoneyInFlight(World);
    }

    UI::CoinsCollectionSystem::Flights& Flights() {
        return World.GetFilter<Engine::Ecs::Inc<General::CoinMovingToCounter>>();
    }
    // The flight that joined last.
    General::CoinMovingToCounter& NewestFlight() {
        return Flights().Get<General::CoinMovingToCounter>(Flights().Count() - 1);
    }
    Engine::Scene::Runtime& Runtime() { return Folder.GetRuntime(); }

    GeneralTest::ConfigFolder Folder;
    Engine::Camera::Screen Screen{Runtime(), 1000, 1000};
    Engine::Ecs::World World;
    General::GameConfig Config;
    Modules::RootEcs::TimeService Time;
    Engine::Camera::Camera* Camera = nullptr;
    Pools::CoinsPool* Pool = nullptr;
    std::unique_ptr<General::CurrentGameData> Data;
    std::unique_ptr<Engine::Ecs::EcsSystems> Systems;
    UI::CoinsCollectionSystem* Coins = nullptr;
};

} // namespace CoinsTest
