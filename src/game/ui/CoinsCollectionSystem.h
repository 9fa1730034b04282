#pragma once

#include <optional>

#include "engine/core/Vector3.h"
#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "engine/scene/Ref.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/game/general/GameConfig.h"
#include "src/game/pools/CoinsPool.h"
#include "src/game/ui/MoneyInFlight.h"
#include "src/root_ecs/TimeService.h"

namespace Engine::Camera {
class Camera;
}
namespace Engine::Scene {
class Runtime;
class Transform;
} // namespace Engine::Scene

namespace Modules::Quorvel::UI {

// Money for sold blocks flies as coins from the base building to the money counter and is credited
// when each coin arrives.
//
// Every frame, for each building with CoinsToCollect (v > 0 units), one coin per counter rises from
// the building's position: a flight entity (CoinMovingToCounter) aimed at the counter's coin icon.
// Only the first counter's flight carries the v units; flights to further counters (a second
// screen showing counters) carry 0 and only mirror the look, so a sold block pays once however many
// counters there are. Coins come from the coins pool inactive; the units add up towards
// GameConfig::MoneyForCoin and every time they reach it the coin is shown and the count restarts,
// so only about one coin in MoneyForCoin units is visible, but every flight pays on arrival.
//
// A flight aims at the point 50 units in front of the main camera under its icon (the icon sits on
// a screen-space canvas: its position is in pixels), or, with a camera nearer the level than that,
// at the point halfway between the camera and where its line of sight under the icon meets
// GameConfig::GroundYPosition, so coins stay above the water; recomputed every frame, it moves straight
// towards it at GameConfig::CoinSpeed units per second, never past it. Once the coin is within
// ArriveDistance it adds its Amount to CurrentGameData's Money and to the ledger's MoneyEarned, goes
// back to the pool and the flight ends. A flight that cannot fly (its icon or coin is gone, there
// is no main camera or no coin to show) pays at once: no Amount is ever dropped.
//
// Blocks sold while no counter exists become PendingCoins (money in flight, see MoneyInFlight),
// sent as one coin from where the last of them landed as soon as a counter exists.
//
// Needs TimeService, CurrentGameData, GameConfig and the Runtime (for the main camera) injected; the
// coins pool (CoinsPool) is optional: without it (or without a coin template) coins pay at once,
// with one error at Init.
class CoinsCollectionSystem final : public Engine::Ecs::IEcsInitSystem, public Engine::Ecs::IEcsRunSystem {
public:
    static constexpr float ArriveDistance = 0.5f; // world units from the target point
    static constexpr float TargetDepth = 50.0f;   // world units in front of the camera

    using Counters = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::ResourcesCounter>>;
    using Buildings = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::CoinsToCollect>>;
    using Flights = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::CoinMovingToCounter>>;
    using Pending = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<PendingCoins>>;

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.World(_world);
        in.Filter(_counters);
        in.Filter(_buildings);
        in.Filter(_flights);
        in.Filter(_pending);
        in.Shared(_time);
        in.Shared(_data);
        in.Shared(_config);
        in.Shared(_runtime);
        in.OptionalShared(_poolInjected);
    }
    void Init() override;
    void Run() override;

    // Units counted towards the next visible coin.
    int SpawnCounter() const { return _spawn; }

private:
    void SendPending();
    void SendFromBuildings();
    // One coin per counter from `from` (its position unknown: at the target, paying at once), the
    // units on the first counter's flight.
    void Send(std::optional<Engine::Core::Vector3> from, int units);
    void AddFlight(const General::ResourcesCounter& counter, std::optional<Engine::Core::Vector3> from,
                   int amount, bool visible);
    void Fly();
    void Credit(int amount);
    std::optional<Engine::Core::Vector3> TargetPoint(const Engine::Scene::Transform* icon) const;
    // World units in front of the camera of the point under the icon's pixel that coins aim at.
    float TargetDepthUnder(Engine::Core::Vector3 pixel) const;
    const Pools::PoolableVisuals* CoinTemplate() const;

    Engine::Ecs::World* _world = nullptr;
    Counters* _counters = nullptr;
    Buildings* _buildings = nullptr;
    Flights* _flights = nullptr;
    Pending* _pending = nullptr;
    const Modules::RootEcs::TimeService* _time = nullptr;
    General::CurrentGameData* _data = nullptr;
    const General::GameConfig* _config = nullptr;
    Engine::Scene::Runtime* _runtime = nullptr;
    const Engine::Camera::Camera* _camera = nullptr; // the main camera of this frame's run
    Pools::CoinsPool* _poolInjected = nullptr;
    Engine::Scene::Ref<Pools::CoinsPool> _pool; // reads null once the pool's object is gone
    int _spawn = 0;
};

} // namespace Modules::Quorvel::UI
