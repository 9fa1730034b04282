/*
 * Works out how many more blocks a storage can be promised by subtracting from its capacity what
 * it holds and what is already on the way.
 */
#include "src/game/bots/StorageRoom.h"

#include <algorithm>

namespace Modules::Quorvel::Bots {

using Engine::Ecs::Entity;

int BlocksHeld(Entity carrier) {
    if (!carrier.IsAlive()) return 0;
    int blocks = carrier.Has<General::GarbagePile>()
                     ? static_cast<int>(carrier.Get<General::GarbagePile>().Blocks.size())
                     : 0;
    // A negative pending value counts as zero, so it cannot hide blocks already on the pile.
    if (carrier.Has<General::AddGarbageToPileSignal>())
        blocks += std::max(0, carrier.Get<General::AddGarbageToPileSignal>().Value);
    return blocks;
}

int StorageRoom(Entity storage, const General::CurrentGameData& data, Carriers& bots) {
    if (!storage.IsAlive() || !storage.Has<General::GarbagePile>()) return 0;
    // For example, capacity 50 with 30 held, 5 incoming and one bot bringing 8 leaves 50 - 30 - 5
    // - 8 = 7.
    int room = data.CurrentStorageConfig().MaxGarbage - BlocksHeld(storage);
    if (storage.Has<General::IncomingBlocks>()) room -= storage.Get<General::IncomingBlocks>().Value;
    for (int i : bots) {
        const Entity bot = bots.GetEntity(i);
        const bool going =
            bot.Has<General::GoesToStorage>() && bot.Get<General::GoesToStorage>().StorageEntity == storage;
        const bool throwing = bot.Has<General::TransferResource>() && !bot.Has<General::TransferEndedTag>() &&
                              bot.Get<General::TransferResource>().To == storage;
        // One test for both states, so a bot that is going and throwing at once has its load
        // subtracted only once.
        if (going || throwing) room -= static_cast<int>(bots.Get<General::GarbagePile>(i).Blocks.size());
    }
    return std::max(room, 0);
}

} // namespace Modules::Quorvel::Bots
