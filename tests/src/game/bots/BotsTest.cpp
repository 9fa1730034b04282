/*
 * Runs the bot systems frame by frame in a small world and checks a bot's whole round: spawning,
 * walking its route, going for pieces, being sent to a storage and unloading there. Tests place
 * storages, pieces and bots, call Start, then mostly fill piles by hand with Fill instead of
 * waiting for bots to collect. Results are read from the components on the bots, such as
 * GetNewBotTarget, GoesToStorage and TransferResource, and from the block counts. Requests raised
 * in one frame are answered in the next, so the number of frames run before a check matters.
 */
#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "tests/src/game/bots/BotsTestSupport.h"

namespace BotsTest {
namespace {

using General::GetNewBotTarget;
using General::GoesToStorage;
using General::TransferResource;

class BotsRound : public Round {
protected:
    BotsRound() {
        // A fixed seed makes the random choices repeat from run to run; it is set before the
        // systems are added.
        Engine::Core::Random::InitState(7);
        AddGameSystems();
    }
    // Bots on their way to any storage at this moment, counted over the whole world.
    int Going() { return world.GetFilter<Engine::Ecs::Inc<GoesToStorage>>().Count(); }
};

TEST_F(BotsRound, ASpawnedBotStandsFiveUnitsFromItsStorageOnTheFlatWithItsRouteLeftInTheWorld) {
    GameObject& bot = runtime.CreateTemplate("BotTemplate");
    bot.GetTransform().SetPosition({0, 0.5f, 0});
    auto& agent = bot.AddComponent<Engine::Nav::NavAgent>();
    auto& view = bot.AddComponent<Bots::BotViewComponent>();
    view.Agent = &agent;
    // The route point starts as a child of the template, 3 units along z, so it would move with
    // the bot if it were not detached on spawning.
    GameObject& point = runtime.CreateObject("Route", &bot.GetTransform());
    point.GetTransform().SetLocalPosition({0, 0, 3});
    // Spawned bots have no pile here: they wait for their first destination.
    view.PathPoints = {&point.GetTransform()};
    bot.AddComponent<Modules::ViewHub::ViewElement>()._components = {&view};
    config.BotPrefab = PrefabOf(bot);
    const Entity a = Storage({4, 0, 4});
    const Entity b = Storage({-6, 0, 2});
    Start();
    a.Get<General::SpawnBotSignal>();
    b.Get<General::SpawnBotSignal>();
    // A single run, because the request for a first destination is answered in the next one and
    // the checks below look for it still unanswered.
    systems.Run();

    auto& bots = world.GetFilter<Engine::Ecs::Inc<General::Bot, Modules::ViewHub::SceneView>>();
    ASSERT_EQ(bots.Count(), 2); // one per signal
    const Vector3 storages[] = {{4, 0, 4}, {-6, 0, 2}};
    for (int i : bots) {
        const Entity e = bots.GetEntity(i);
        const Vector3 at = At(e);
        EXPECT_NEAR(at.y, 0.5f, 1e-4f) << "the template's own height above the storage";
        // The storages are about 10.2 units apart, so a bot 5 units from one is at least 5.2 from
        // the other, and the smaller distance is the one to check.
        EXPECT_NEAR(std::min(Flat(at, storages[0]), Flat(at, storages[1])), 5.0f, 1e-3f);
        const int priority = Agent(e).AvoidancePriority;
        EXPECT_GE(priority, 10);
        EXPECT_LE(priority, 99);
        // The route as world points; the route object itself no longer follows the bot.
        ASSERT_EQ(e.Get<General::Bot>().PathPoints.size(), 1u);
        EXPECT_NEAR(Flat(e.Get<General::Bot>().PathPoints.front(), at + Vector3{0, 0, 3}), 0.0f, 1e-4f);
        // Has is asked before Get, which would add a missing component. The empty Target means
        // that no particular destination was asked for.
        EXPECT_TRUE(e.Has<GetNewBotTarget>());
        EXPECT_FALSE(e.Get<GetNewBotTarget>().Target.has_value());
    }
}

TEST_F(BotsRound, ANewBotWalksItsRoutePointsInOrderBeforeItsFirstPiece) {
    Piece({-8, 0, -8});
    const Entity bot = Bot({0, 0, 0}, {{3, 0, 0}, {3, 0, 3}, {0, 0, 3}});
    Start();
    std::vector<Vector3> targets;
    for (int f = 0; f < 600 && targets.size() < 4; ++f) {
        Frame();
        // Whatever the first frame leaves here is recorded as the first destination, so the route
        // has to begin in that very frame. Later frames add an entry only when the target has
        // moved.
        const Vector3 t = bot.Get<General::BotTargetDEBUG>().Target;
        if (targets.empty() || Flat(targets.back(), t) > 1e-4f) targets.push_back(t);
    }
    const std::vector<Vector3> expected = {{3, 0, 0}, {3, 0, 3}, {0, 0, 3}, {-8, 0, -8}};
    ASSERT_EQ(targets.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(Flat(targets[i], expected[i]), 0.0f, 1e-3f) << "destination " << i;
}

TEST_F(BotsRound, WithNoPieceLeftABotKeepsItsLastDestination) {
    const Entity bot = Bot({0, 0, 0}, {{2, 0, 0}});
    Start();
    // Long enough to walk the 2 units to the only route point and then ask for more with nothing
    // to be found.
    Frames(200);
    EXPECT_NEAR(Flat(bot.Get<General::BotTargetDEBUG>().Target, {2, 0, 0}), 0.0f, 1e-4f);
    EXPECT_NEAR(Flat(Agent(bot).Destination(), {2, 0, 0}), 0.0f, 1e-3f);
}

TEST_F(BotsRound, ThreeBotsFillingUpInOneFrameSendTwoToTheStorageAndTheThirdOnceOneHasArrived) {
    // Each bot starts about 17 units away (12 along both axes), so none is near enough to unload
    // when the piles are filled, and the first arrival takes many frames.
    const Entity storage = Storage({0, 0, 0});
    Piece({-15, 0, 15});
    std::vector<Entity> bots = {Bot({12, 0, -12}), Bot({-12, 0, -12}), Bot({12, 0, 12})};
    Start();
    Frame(); // first destinations
    for (Entity bot : bots)
        Fill(bot, BotCapacity);
    Frame();
    EXPECT_EQ(Going(), 2);
    int waiting = 0;
    for (Entity bot : bots)
        waiting += bot.Has<GoesToStorage>() ? 0 : 1;
    EXPECT_EQ(waiting, 1);

    // The third goes only once one of the first two has arrived and started unloading.
    Entity third;
    for (Entity bot : bots)
        if (!bot.Has<GoesToStorage>()) third = bot;
    // Both hold the frame number of the first sighting, with -1 for not seen yet.
    int firstUnload = -1;
    int thirdSent = -1;
    for (int f = 0; f < 1500 && thirdSent < 0; ++f) {
        Frame();
        EXPECT_LE(Going(), 2);
        // Looked at before the third bot, so an unload and a sending in the same frame give equal
        // numbers, which the check below accepts.
        for (Entity bot : bots)
            if (!(bot == third) && bot.Has<TransferResource>() && firstUnload < 0) firstUnload = f;
        if (third.Has<GoesToStorage>()) thirdSent = f;
    }
    ASSERT_GE(firstUnload, 0);
    EXPECT_GE(thirdSent, firstUnload);
    Frames(1500);
    // Three loads of 4 make 12, well under the storage's 20, so nothing has to stay on a bot.
    EXPECT_EQ(BlocksOn(storage), 3 * BotCapacity);
    for (Entity bot : bots)
        EXPECT_EQ(BlocksOn(bot), 0);
}

struct UnloadCase {
    const char* name;
    float distance; // on the flat, from the storage's centre
    bool unloads;
};

class UnloadDistance : public BotsRound, public ::testing::WithParamInterface<UnloadCase> {};

TEST_P(UnloadDistance, ABotNearTheStorageUnloadsWhileItsAgentIsStillShortOfItsDestination) {
    const UnloadCase c = GetParam();
    const Entity storage = Storage({0, 0, 0});
    const Entity bot = Bot({c.distance, 0, 0});
    Start();
    // A stopped agent keeps its destination but not its progress, so the distance under test stays
    // the same for the whole run.
    Agent(bot).IsStopped = true; // it stays where it is
    Fill(bot, BotCapacity);
    Frames(2);
    ASSERT_FALSE(bot.Has<GetNewBotTarget>());
    // Shows that the agent has not arrived by its own measure, so an unload after this can only
    // come from the distance to the storage.
    ASSERT_GT(Agent(bot).RemainingDistance(), Agent(bot).StoppingDistance) << c.name;
    Frames(3);
    // The bot's pile empties within a few frames, while the blocks are given 60 more to land
    // before the storage is counted.
    EXPECT_EQ(BlocksOn(bot) == 0, c.unloads) << c.name;
    Frames(60);
    EXPECT_EQ(BlocksOn(storage), c.unloads ? BotCapacity : 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Bots, UnloadDistance,
                         ::testing::Values(UnloadCase{"within 4 units", 3.9f, true},
                                           UnloadCase{"beyond 4 units", 4.6f, false}));

TEST_F(BotsRound, AFullStorageReceivesNoBotAndAFullBotKeepsWandering) {
    const Entity storage = Storage({0, 0, 0});
    // Six pieces in a row at z = 10, from x = -10 to x = 10. The full bot cannot take them, so
    // there is more than one place to walk to.
    for (int i = 0; i < 6; ++i)
        Piece({-10.0f + 4.0f * static_cast<float>(i), 0, 10});
    const Entity bot = Bot({8, 0, -8});
    Start();
    Fill(storage, 20);
    Fill(bot, BotCapacity);
    int destinations = 0;
    // Read before any frame has run, so the first destination can itself count as a change.
    Vector3 last = bot.Get<General::BotTargetDEBUG>().Target;
    for (int f = 0; f < 900; ++f) {
        Frame();
        ASSERT_FALSE(bot.Has<GoesToStorage>());
        ASSERT_FALSE(bot.Has<TransferResource>());
        const Vector3 t = bot.Get<General::BotTargetDEBUG>().Target;
        if (Flat(t, last) > 1e-4f) ++destinations;
        last = t;
    }
    EXPECT_GE(destinations, 2) << "it walks from piece to piece";
    EXPECT_EQ(BlocksOn(storage), 20);
    EXPECT_EQ(BlocksOn(bot), BotCapacity);
}

struct RoomCase {
    const char* name;
    int stored;      // blocks in the storage (capacity 20)
    int bots;        // full bots of 4 blocks
    int sent;        // bots sent in the first frame
    int storedAfter; // once everything has landed
    int leftOnBots;
};

class StorageRoom : public BotsRound, public ::testing::WithParamInterface<RoomCase> {};

// Every block a bot brings ends in the storage or stays on the bot: the storage never goes past
// its capacity, so its trim never throws a block away.
TEST_P(StorageRoom, BotsAreSentOnlyForRoomAndTheStorageTakesOnlyWhatFits) {
    const RoomCase c = GetParam();
    const Entity storage = Storage({0, 0, 0});
    std::vector<Entity> bots;
    // At x = 3 and z = -1, 0 or 1 the bots stand 3 to 3.2 units from the storage, inside the 4
    // units for unloading.
    for (int i = 0; i < c.bots; ++i)
        bots.push_back(Bot({3.0f, 0, static_cast<float>(i) - 1.0f}));
    Start();
    for (Entity bot : bots)
        Agent(bot).IsStopped = true; // all within unloading distance
    Frame();
    Fill(storage, c.stored);
    for (Entity bot : bots)
        Fill(bot, BotCapacity);
    Frame();
    EXPECT_EQ(Going(), c.sent) << c.name;
    // Checked in each frame, because a storage that went past 20 and was trimmed back would look
    // right at the end.
    for (int f = 0; f < 200; ++f) {
        Frame();
        ASSERT_LE(BlocksOn(storage), 20) << c.name;
    }
    int left = 0;
    for (Entity bot : bots)
        left += BlocksOn(bot);
    EXPECT_EQ(BlocksOn(storage), c.storedAfter) << c.name;
    EXPECT_EQ(left, c.leftOnBots) << c.name;
    // No block is lost or made: in the first case 16 + 2 * 4 = 24 = 20 + 4.
    EXPECT_EQ(c.stored + c.bots * BotCapacity, BlocksOn(storage) + left) << c.name;
}

// Room decides who is sent: 16 stored leaves 4, one load, so the second bot keeps its 4. With 18
// stored a bot still goes for the 2 that fit and keeps the other 2. In the last case there is room
// for all three, but only two go at once and the third follows later.
INSTANTIATE_TEST_SUITE_P(Bots, StorageRoom,
                         ::testing::Values(RoomCase{"room for one load of two", 16, 2, 1, 20, 4},
                                           RoomCase{"room for part of a load", 18, 1, 1, 20, 2},
                                           RoomCase{"room for both", 12, 2, 2, 20, 0},
                                           RoomCase{"empty storage, three bots, two at a time", 0, 3, 2, 12,
                                                    0}));

TEST_F(BotsRound, ABotStandingStillOnItsWayIsGivenAnotherDestination) {
    Piece({10, 0, 10});
    Piece({-10, 0, 10});
    const Entity bot = Bot({0, 0, -10});
    Start();
    Frame();
    // Far from its goal, so standing still from here on cannot be taken for having arrived.
    ASSERT_GT(Agent(bot).RemainingDistance(), 1.0f);
    Agent(bot).IsStopped = true; // blocked where it stands
    int asked = 0;
    // The number of frames in StuckSeconds, plus 20 to spare for the request to show.
    for (int f = 0; f < static_cast<int>(Bots::BotStateSystem::StuckSeconds / Dt) + 20; ++f) {
        Frame();
        if (bot.Has<GetNewBotTarget>()) ++asked; // asked in this frame, answered in the next
    }
    EXPECT_GE(asked, 1);
}

} // namespace
} // namespace BotsTest
