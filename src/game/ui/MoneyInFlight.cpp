/*
 * Reads two kinds of record and changes neither: two flights of 5 and a pending 3 give 13.
 */
#include "src/game/ui/MoneyInFlight.h"

#include "engine/ecs/Filter.h"
#include "src/game/general/Components.h"

namespace Modules::Quorvel::UI {

std::int64_t MoneyInFlight(Engine::Ecs::World& world) {
    using Engine::Ecs::Inc;
    // Wider than the int of a pending Value, so many large records can add up.
    std::int64_t sum = 0;
    auto& flights = world.GetFilter<Inc<General::CoinMovingToCounter>>();
    for (int i : flights)
        sum += flights.Get<General::CoinMovingToCounter>(i).Amount;
    auto& pending = world.GetFilter<Inc<PendingCoins>>();
    for (int i : pending)
        sum += pending.Get<PendingCoins>(i).Value;
    return sum;
}

} // namespace Modules::Quorvel::UI
