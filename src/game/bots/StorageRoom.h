#pragma once

#include "engine/ecs/Entity.h"
#include "engine/ecs/Filter.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"

namespace Modules::Quorvel::Bots {

using Carriers = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::Bot, General::GarbagePile>>;

// Blocks a storage can still be promised: its capacity (the current storage level's MaxGarbage)
// less the blocks it shows, those about to be placed, those flying onto it, and the loads of the
// bots on their way to it or about to throw theirs (a transfer to it not launched yet). 0 for an
// entity without a pile; never negative.
int StorageRoom(Engine::Ecs::Entity storage, const General::CurrentGameData& data, Carriers& bots);

// Blocks on a carrier's pile and about to be placed there.
int BlocksHeld(Engine::Ecs::Entity carrier);

} // namespace Modules::Quorvel::Bots
