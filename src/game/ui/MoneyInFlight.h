#pragma once

#include <cstdint>

#include "engine/core/Vector3.h"
#include "engine/ecs/World.h"

namespace Modules::Quorvel::UI {

// Money from blocks sold while no counter existed to fly to (before the gameplay screen is made,
// or after its counters went): kept on one entity of the world until CoinsCollectionSystem can send
// it as a coin, so that no sold block goes unpaid. The entity exists only while Value > 0.
struct PendingCoins {
    int Value = 0;
    Engine::Core::Vector3 From; // world position of the building that last added to it
};

// The money sold but not credited yet: the Amounts of every coin flight (CoinMovingToCounter) plus
// the pending money. Read from the world's records; with MoneyEarned it adds up to BlocksSold.
std::int64_t MoneyInFlight(Engine::Ecs::World& world);

} // namespace Modules::Quorvel::UI
