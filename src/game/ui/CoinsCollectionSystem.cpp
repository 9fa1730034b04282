/*
 * Turns sold units into flights towards the money counters and credits them when the flights end.
 * Each run first sends money kept from frames without a counter, then the buildings' units, and
 * finally moves all flights. Send splits a sale over the counters, AddFlight creates one flight
 * entity for each, and Fly ends it through Credit. Coins are only the look: the amount lives in
 * the flight component, so it is paid even when no coin can be shown.
 */
#include "src/game/ui/CoinsCollectionSystem.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "src/view_hub/SceneView.h"

namespace Modules::Quorvel::UI {

using Engine::Core::Vector3;
using General::CoinMovingToCounter;
using General::ResourcesCounter;

void CoinsCollectionSystem::Init() {
    _pool.Set(_poolInjected);
    if (_pool.Get() == nullptr)
        Engine::Core::Log::Error("CoinsCollectionSystem: no CoinsPool is injected; sold blocks pay at once, "
                                 "without coins");
    else if (CoinTemplate() == nullptr)
        Engine::Core::Log::Error("CoinsCollectionSystem: GameConfig.CoinPrefab has no PoolableVisuals; sold "
                                 "blocks pay at once, without coins");
}

void CoinsCollectionSystem::Run() {
    // Looked up once a frame: the camera may change (or go) between frames, not within one.
    _camera = Engine::Camera::Camera::Main(*_runtime);
    // Fly comes last so that flights created by the two calls before it are handled in the same
    // frame, including those that must pay at once.
    SendPending();
    SendFromBuildings();
    Fly();
}

// Null stands for both a missing prefab and a prefab without PoolableVisuals, so callers need a
// single test.
const Pools::PoolableVisuals* CoinsCollectionSystem::CoinTemplate() const {
    const Engine::Scene::GameObject* prefab = _config->CoinPrefab.Get();
    return prefab != nullptr ? prefab->GetComponent<Pools::PoolableVisuals>() : nullptr;
}

void CoinsCollectionSystem::SendPending() {
    if (_pending->IsEmpty() || _counters->IsEmpty()) return;
    for (int i : *_pending) {
        // Taken as a copy because the component is deleted before its values are used.
        const PendingCoins pending = _pending->Get<PendingCoins>(i);
        _pending->GetEntity(i).Del<PendingCoins>();
        if (pending.Value > 0) Send(pending.From, pending.Value);
    }
}

void CoinsCollectionSystem::SendFromBuildings() {
    for (int i : *_buildings) {
        const int units = _buildings->Get<General::CoinsToCollect>(i).Value;
        if (units <= 0) continue;
        const Engine::Ecs::Entity building = _buildings->GetEntity(i);
        std::optional<Vector3> from;
        if (building.Has<Modules::ViewHub::SceneView>())
            if (const Engine::Scene::Transform* t =
                    building.Get<Modules::ViewHub::SceneView>().Transform.Get())
                from = t->Position();
        if (!_counters->IsEmpty()) {
            Send(from, units);
            continue;
        }
        // Nobody to fly to yet: keep the money until a counter exists.
        if (_pending->IsEmpty()) _world->NewEntity().Get<PendingCoins>();
        // A single entity gathers all waiting money, and the line above ensures that index 0
        // exists. Sales of 3 and then 4 units leave one PendingCoins of 7.
        PendingCoins& pending = _pending->Get<PendingCoins>(0);
        pending.Value += units;
        // A building without a known position adds its units but leaves the last known starting
        // point in place.
        if (from) pending.From = *from;
    }
}

void CoinsCollectionSystem::Send(std::optional<Vector3> from, int units) {
    _spawn += units;
    // With MoneyForCoin at 10 and sales of 4 units, the count goes 4, 8, 12: the third coin is
    // shown and the count returns to 0, not 2. This affects only visibility, not payment.
    const bool visible = _spawn >= _config->MoneyForCoin;
    if (visible) _spawn = 0;
    bool first = true;
    for (int i : *_counters) {
        AddFlight(_counters->Get<ResourcesCounter>(i), from, first ? units : 0, visible);
        first = false;
    }
}

void CoinsCollectionSystem::AddFlight(const ResourcesCounter& counter, std::optional<Vector3> from,
                                      int amount, bool visible) {
    CoinMovingToCounter flight;
    flight.Target = counter.CoinIcon;
    flight.Amount = amount;
    Pools::CoinsPool* pool = _pool.Get();
    const Pools::PoolableVisuals* prefab = CoinTemplate();
    // Without a pool or template the flight is still created, with Coin unset, and Fly pays it.
    if (pool != nullptr && prefab != nullptr) {
        Pools::PoolableVisuals& coin = pool->Get(*prefab);
        // Starting at the target puts the coin within ArriveDistance, so the flight ends on its
        // first move. With no target point either, Fly pays it for lack of a target.
        if (!from) from = TargetPoint(counter.CoinIcon.Get());
        if (from) coin.GetTransform().SetPosition(*from);
        if (visible) coin.GetGameObject().SetActive(true);
        flight.Coin = &coin;
    }
    _world->NewEntity().Get<CoinMovingToCounter>() = std::move(flight);
}

std::optional<Vector3> CoinsCollectionSystem::TargetPoint(const Engine::Scene::Transform* icon) const {
    if (icon == nullptr || _camera == nullptr) return std::nullopt;
    const Vector3 pixel = icon->Position();
    return _camera->ScreenToWorldPoint({pixel.x, pixel.y, TargetDepthUnder(pixel)});
}

float CoinsCollectionSystem::TargetDepthUnder(Vector3 pixel) const {
    // A camera nearer the level than TargetDepth would aim the coins below the ground and the water,
    // where nobody sees them: stop halfway to where the line of sight under the icon meets the
    // ground's height instead.
    const Engine::Camera::Ray ray = _camera->ScreenPointToRay({pixel.x, pixel.y});
    const float ground = _config->GroundYPosition;
    // A ray that is level or rising, or that starts at or below the ground, has no ground point
    // ahead to aim above. The test also keeps the division below away from zero.
    if (ray.Direction.y > -1e-4f || ray.Origin.y <= ground) return TargetDepth;
    // For a camera ray starting 20 above the ground with Direction.y at -0.5, the hit lies 40
    // along the ray.
    const Vector3 hit = ray.GetPoint((ground - ray.Origin.y) / ray.Direction.y);
    const Engine::Scene::Transform& eye = _camera->GetTransform();
    // Projected onto the view axis because the result is used as a depth in front of the camera,
    // not as a length along the slanted ray.
    const float depth = Vector3::Dot(hit - eye.Position(), eye.Forward());
    // A ground depth of 60 gives 30, while 120 would give 60 and is held at 50.
    return std::min(TargetDepth, 0.5f * depth);
}

void CoinsCollectionSystem::Fly() {
    const float step = std::max(_config->CoinSpeed * _time->DeltaTime, 0.0f);
    for (int i : *_flights) {
        CoinMovingToCounter& flight = _flights->Get<CoinMovingToCounter>(i);
        Pools::PoolableVisuals* coin = flight.Coin.Get();
        if (coin != nullptr) {
            if (const std::optional<Vector3> target = TargetPoint(flight.Target.Get())) {
                Engine::Scene::Transform& transform = coin->GetTransform();
                const Vector3 position = transform.Position();
                // Distance is tested before moving, so a coin whose step brings it to the target
                // is paid on a later frame.
                if (Vector3::Distance(position, *target) >= ArriveDistance) {
                    transform.SetPosition(Vector3::MoveTowards(position, *target, step));
                    continue;
                }
            }
        }
        // Read before the component holding it is deleted; the flight reference must not be used
        // after that.
        const int amount = flight.Amount;
        _flights->GetEntity(i).Del<CoinMovingToCounter>();
        if (coin != nullptr)
            if (Pools::CoinsPool* pool = _pool.Get()) pool->ReturnToPool(*coin);
        Credit(amount);
    }
}

void CoinsCollectionSystem::Credit(int amount) {
    if (amount == 0) return; // a mirror coin: its building's units went with another flight
    _data->SetMoney(_data->Money() + amount);
    _data->Ledger().MoneyEarned += amount;
}

} // namespace Modules::Quorvel::UI
