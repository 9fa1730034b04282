/*
 * Plays block and money transfers through the tile systems frame by frame and checks where
 * everything ends up. A TransferResource names giver, receiver and kind of goods: garbage is sold
 * at the base or moves from a storage's pile to the player, and gold goes from the player into a
 * tile's cost. Blocks fly as tweens and are counted when they land. The fixtures add systems in
 * running order, which decides the timing: a delay set during a run is already counted down by the
 * delay system at its end. Some tests split a frame into its steps to look in between.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"

#include "src/game/tiles/DelaySystem.h"
#include "src/game/tiles/ResourcesTransferringSystem.h"
#include "src/game/tiles/TileTriggerSystem.h"
#include "src/game/tiles/TileView.h"
#include "src/game/tiles/TilesUnlockSystem.h"
#include "tests/src/game/tiles/TilesTestSupport.h"

namespace {

using namespace TilesTest;
using General::ResourceType;
using General::TileState;
using General::TransferResource;
using Modules::Quorvel::Tiles::DelaySystem;
using Modules::Quorvel::Tiles::ResourcesTransferringSystem;
using Modules::Quorvel::Tiles::TilesUnlockSystem;
using Modules::Quorvel::Tiles::TileTriggerSystem;

// ---- Unloading at the base building ----

struct UnloadingTest : GameWorld {
    Entity player;
    Entity base;

    // The transfer sits on the base, the receiving side, and no Delay is set, so the first frame
    // already unloads.
    void SetUp() override {
        systems.Add<ResourcesTransferringSystem>();
        Start();
        player = Player({0, 0, 0});
        base = Shown("Base", {10, 0, 0});
        base.Get<General::Tile>().State = TileState::Ground;
        base.Get<General::BaseBuilding>().GarbageDisposalPosition = {10, 3, 0};
        Engine::Anim::AnimatorController intake{
            .Triggers = {"Open"}, .Layers = {{.DefaultState = "Idle", .States = {{.Name = "Idle"}}}}};
        auto& animator =
            base.Get<Modules::ViewHub::SceneView>().SceneObject->AddComponent<Engine::Anim::Animator>();
        animator.SetController(intake);
        base.Get<General::BaseBuilding>().Animator = &animator;
        base.Get<TransferResource>() = {player, base, ResourceType::Garbage};
    }
    // Frames until nothing flies any more; the coin units raised on the building meanwhile.
    int LandAll() {
        int coinUnits = 0;
        // The limit of 100 frames ends the loop even if a sequence does not finish; the caller's
        // checks on what was sold then fail.
        for (int frame = 0; frame < 100 && tweens.ActiveSequenceCount() > 0; ++frame) {
            Frame();
            coinUnits += CoinsToCollect(base);
        }
        return coinUnits;
    }
};

// Blocks leave in groups of three, one frame-time apart: 0 to 2 at once, 3 to 5 after dt, 6 after
// 2 dt. After the first frame the clock stands at dt and three have moved; half a frame later, at
// 1.5 dt, six have.
TEST_F(UnloadingTest, SevenBlocksLeaveThreePerFrameStepAndEachLandedOneIsSold) {
    FillPile(player, 7);
    data->SetGarbage(7);
    std::vector<Engine::Scene::Transform*> thrown; // in throwing order: the top of the pile first
    for (auto it = player.Get<General::GarbagePile>().Blocks.rbegin();
         it != player.Get<General::GarbagePile>().Blocks.rend(); ++it)
        thrown.push_back(&(*it)->GetTransform());
    std::vector<Vector3> start;
    for (auto* t : thrown)
        start.push_back(t->Position());

    Frame(); // launches, then the tweens advance one frame-time (dt)
    EXPECT_TRUE(base.Get<General::BaseBuilding>().Animator->IsTriggerSet("Open"));
    const auto& pile = player.Get<General::GarbagePile>();
    EXPECT_TRUE(pile.Blocks.empty());
    EXPECT_EQ(pile.ColumnInd + pile.RowInd + pile.LayerInd, 0) << "the pile is reset at launch";
    EXPECT_EQ(tweens.ActiveSequenceCount(), 7);
    EXPECT_EQ(data->Garbage(), 7) << "nothing has landed yet";
    // At exactly dt the second group's wait has just ended: only the first three have moved.
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ((thrown[k]->Position() - start[k]).Magnitude() > 1e-4f, k < 3) << "block " << k;
    tweens.Update(Dt * 0.5f);
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ((thrown[k]->Position() - start[k]).Magnitude() > 1e-4f, k < 6) << "block " << k;

    const int coinUnits = LandAll();
    EXPECT_EQ(coinUnits, 7);
    EXPECT_EQ(data->Garbage(), 0);
    EXPECT_EQ(data->Ledger().BlocksSold, 7);
    EXPECT_EQ(blocks->FreeCount(), blocks->CreatedCount()) << "every block is back in the pool";
    EXPECT_TRUE(base.Has<TransferResource>()) << "the unloading stays while the player does";
}

// Non-zero indices on a pile without blocks make the reset visible.
TEST_F(UnloadingTest, AnEmptyPileOnlyResets) {
    auto& pile = player.Get<General::GarbagePile>();
    pile.ColumnInd = 3;
    pile.RowInd = 1;
    pile.LayerInd = 2;
    Frame();
    EXPECT_EQ(pile.ColumnInd + pile.RowInd + pile.LayerInd, 0);
    EXPECT_EQ(tweens.ActiveSequenceCount(), 0);
    EXPECT_FALSE(base.Get<General::BaseBuilding>().Animator->IsTriggerSet("Open"))
        << "nothing thrown, nothing opens";
    EXPECT_EQ(data->Garbage(), 0);
    EXPECT_EQ(data->Ledger().BlocksSold, 0);
    EXPECT_TRUE(base.Has<TransferResource>());
}

// Garbage counts what the player received; the pile may show less (its capacity trim drops shown
// blocks, not the count) or more for a moment (a block placed before it is counted).
struct CountedCase {
    const char* Name;
    int Shown;
    int Counted;
    int Pending;  // blocks requested on the pile this frame, placed by the pile system after us
    int FirstRun; // blocks thrown in the first frame
    int Sold;
};

// gtest finds this by argument-dependent lookup and prints the case's name in failures instead of
// the struct's raw bytes.
void PrintTo(const CountedCase& c, std::ostream* out) {
    *out << c.Name;
}

class UnloadingCountedTest : public UnloadingTest, public ::testing::WithParamInterface<CountedCase> {};

// With OneStillToBePlaced, 2 are shown, 3 counted and 1 is pending: the first run throws 2 and
// leaves the third for the block about to be placed, which the next frame throws, making 3 in the
// air. With TrimmedBeyondCapacity nothing is pending, so the 3 blocks missing from the pile are
// made up at once and 5 fly in the first run.
TEST_P(UnloadingCountedTest, EveryCountedBlockIsSoldExactlyOnce) {
    const CountedCase& c = GetParam();
    FillPile(player, c.Shown);
    data->SetGarbage(c.Counted);
    if (c.Pending > 0) player.Get<General::AddGarbageToPileSignal>().Value = c.Pending;
    RunSystems();
    EXPECT_EQ(tweens.ActiveSequenceCount(), c.FirstRun);
    if (c.Pending > 0) FillPile(player, c.Pending); // what the pile system does later in the frame
    endFrame.Run();
    tweens.Update(Dt);
    Frame(); // still in the air: blocks already thrown are not thrown again
    // The garbage count falls when a block lands, so this second run still sees the full count and
    // has to leave out the blocks in flight.
    EXPECT_EQ(tweens.ActiveSequenceCount(), c.Sold);

    const int coinUnits = LandAll();
    EXPECT_EQ(coinUnits, c.Sold);
    EXPECT_EQ(data->Ledger().BlocksSold, c.Sold);
    EXPECT_EQ(data->Garbage(), c.Counted - c.Sold);
    EXPECT_EQ(blocks->FreeCount(), blocks->CreatedCount());
    Frame();
    EXPECT_EQ(tweens.ActiveSequenceCount(), 0) << "nothing is left to sell";
}

INSTANTIATE_TEST_SUITE_P(Cases, UnloadingCountedTest,
                         ::testing::Values(CountedCase{"AsShown", 4, 4, 0, 4, 4},
                                           CountedCase{"TrimmedBeyondCapacity", 2, 5, 0, 5, 5},
                                           CountedCase{"NothingShownAllTrimmed", 0, 3, 0, 3, 3},
                                           CountedCase{"OneStillToBePlaced", 2, 3, 1, 2, 3}),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST_F(UnloadingTest, BlocksBeyondThePileStartFromItsTopSlot) {
    // The seventh block has index 6, which is 5 + 1 with five slots to a row.
    FillPile(player, 7); // the last block at column 1, row 1
    auto& pile = player.Get<General::GarbagePile>();
    const Vector3 topSlot = pile.Blocks.back()->GetTransform().Position();
    // Taking the top block away leaves 6 shown against 7 counted. Its place is noted beforehand,
    // and the free count is read after the return, so the one block drawn from the pool shows as
    // one fewer.
    blocks->ReturnToPool(*pile.Blocks.back()); // trimmed, but still counted
    pile.Blocks.pop_back();
    data->SetGarbage(7);
    const int freeBefore = blocks->FreeCount();
    RunSystems();
    EXPECT_EQ(tweens.ActiveSequenceCount(), 7);
    EXPECT_EQ(blocks->FreeCount(), freeBefore - 1) << "one block taken for the one beyond the pile";
    // The pool's most recently handed-out block is the extra one; it waits at the top slot.
    int atTop = 0;
    // Inactive children are passed over, so a block resting in the pool does not count even if it
    // lies at the slot.
    for (auto* t : pile.BlocksParent->Children())
        if (t->GetGameObject().ActiveInHierarchy() && (t->Position() - topSlot).Magnitude() < 1e-4f) ++atTop;
    EXPECT_EQ(atTop, 1);
}

// ---- Pile to pile ----

struct PileCase {
    int Blocks;
    // Follows from Blocks: one step for each group of up to three, plus one. 7 blocks make 3
    // groups and so 4 steps; 0 blocks still wait 1.
    int DelaySteps; // the source's Delay in frame-times
};

class PileToPileTest : public GameWorld, public ::testing::WithParamInterface<PileCase> {
protected:
    Entity player;
    Entity storage;

    void SetUp() override {
        systems.Add<ResourcesTransferringSystem>();
        systems.Add<DelaySystem>();
        Start();
        player = Player({0, 0, 0});
        storage = Carrier("Storage", {5, 0, 0});
        storage.Get<General::StorageBuilding>();
        // Here the giving side carries the transfer, unlike at the base, so the Delay and the
        // ended tag are looked for on the storage.
        storage.Get<TransferResource>() = {storage, player, ResourceType::Garbage};
    }
};

TEST_P(PileToPileTest, TheSourceWaitsOneFrameTimeMoreThanItsStepsThenTheTransferEnds) {
    const PileCase& c = GetParam();
    FillPile(storage, c.Blocks);
    FillPile(player, 2);
    data->SetGarbage(2);
    time.DeltaTime = Dt;
    systems.Run(); // the transfer system only launches; the delay system counts the new delay down once
    ASSERT_TRUE(storage.Has<General::TransferEndedTag>());
    // The delay system ran once after the launch, in the same run.
    const float expected = Dt * float(c.DelaySteps) - Dt;
    // For 4 blocks, 3 steps less the one just counted leave 2 frame-times; for 0 blocks the single
    // step is used up already and the component is gone.
    if (expected > 0.0f) {
        ASSERT_TRUE(storage.Has<General::Delay>());
        EXPECT_NEAR(storage.Get<General::Delay>().Value, expected, 1e-5f);
    } else {
        EXPECT_FALSE(storage.Has<General::Delay>());
    }
    EXPECT_TRUE(storage.Get<General::GarbagePile>().Blocks.empty());

    int signalled = 0;
    endFrame.Run();
    tweens.Update(Dt);
    for (int frame = 0; frame < 30; ++frame) {
        Frame();
        if (player.Has<General::AddGarbageToPileSignal>())
            signalled += player.Get<General::AddGarbageToPileSignal>().Value;
    }
    EXPECT_EQ(signalled, c.Blocks) << "each landed block asks the pile for one";
    EXPECT_EQ(data->Garbage(), 2 + c.Blocks);
    EXPECT_FALSE(storage.Has<TransferResource>()) << "removed once its delay ran out";
    EXPECT_FALSE(storage.Has<General::TransferEndedTag>());
    const auto& pile = storage.Get<General::GarbagePile>();
    EXPECT_EQ(pile.ColumnInd + pile.RowInd + pile.LayerInd, 0) << "the emptied source is reset";
    // No pile system runs in this test, so the signals place no new blocks: the landed ones go
    // back to the pool and the player keeps the 2 it started with.
    EXPECT_EQ(blocks->FreeCount(), blocks->CreatedCount() - 2)
        << "only the player's two shown blocks are out";
}

INSTANTIATE_TEST_SUITE_P(Sizes, PileToPileTest,
                         ::testing::Values(PileCase{3, 2}, PileCase{4, 3}, PileCase{0, 1}, PileCase{7, 4}),
                         [](const auto& param) { return std::to_string(param.param.Blocks) + "Blocks"; });

TEST_F(GameWorld, PileToPileBlocksAllFlyToTheDestinationsNextSlot) {
    systems.Add<ResourcesTransferringSystem>();
    Start();
    const Entity player = Player({0, 0, 0});
    const Entity storage = Carrier("Storage", {5, 0, 0});
    storage.Get<General::StorageBuilding>();
    FillPile(storage, 4);
    FillPile(player, 6); // next slot: column 1, row 1
    storage.Get<TransferResource>() = {storage, player, ResourceType::Garbage};
    // Listed bottom to top, and taken before the launch empties the pile. The launch goes from the
    // top, so index 3 leaves first and index 0 last.
    std::vector<Engine::Scene::Transform*> flying;
    for (auto& block : storage.Get<General::GarbagePile>().Blocks)
        flying.push_back(&block->GetTransform());
    RunSystems();
    endFrame.Run();
    // Just before a block lands, it flies under the player's pile to the one slot; the fourth
    // leaves a frame step after the first three.
    const Vector3 slot = Vector3{1, 0, 1} * playerConfig.GarbageSpacing;
    const Engine::Scene::Transform* parent = player.Get<General::GarbagePile>().BlocksParent.Get();
    // The first three are now 0.001 s short of landing, while the fourth, a frame-time behind, is
    // still clearly away from the slot. The Dt added further down brings it to the same point of
    // its flight.
    tweens.Update(config.GarbageFlyTime - 0.001f);
    for (int k : {3, 2, 1}) { // popped from the top
        EXPECT_EQ(flying[k]->Parent(), parent);
        EXPECT_LT((flying[k]->LocalPosition() - slot).Magnitude(), 0.05f) << k;
    }
    EXPECT_EQ(flying[0]->Parent(), parent);
    EXPECT_GT((flying[0]->LocalPosition() - slot).Magnitude(), 0.05f) << "the fourth is still on its way";
    tweens.Update(Dt);
    EXPECT_LT((flying[0]->LocalPosition() - slot).Magnitude(), 0.05f);
}

// ---- Buying a tile, with the trigger, unlock and delay systems in their order ----

struct BuyingTest : GameWorld {
    Entity player;
    Entity tile;

    // The trigger system comes before the transfer system, so a purchase called off for lack of
    // money can start again in the next frame at the earliest.
    void SetUp() override {
        systems.Add<TileTriggerSystem>();
        systems.Add<ResourcesTransferringSystem>();
        systems.Add<TilesUnlockSystem>();
        systems.Add<DelaySystem>();
        Start();
        // Both times are multiples of Standing's 0.125 s step and exact in binary, so the
        // countdown reaches exactly zero: 0.5 takes 4 frames and 0.25 takes 2.
        config.ResourceSpendDelay = 0.5f;
        config.ResourceSpendCooldown = 0.25f;
        player = Player({0, 0, 0});
        tile = Shown("ForSale", {8, 0, 0});
        auto& record = tile.Get<General::Tile>();
        record.State = TileState::Empty;
        record.Cost = 3;
    }
    // The player stands on the tile: the physics step reports it before every frame.
    void Standing(int frames, float dt = 0.125f) {
        for (int f = 0; f < frames; ++f) {
            auto& triggered = tile.Get<General::TileTriggered>();
            triggered.Other = player;
            Frame(dt);
        }
    }
};

// Frames 1 to 4 use up the delay and frame 5 pays. The cooldown starts in that same frame and ends
// in frame 6, so frame 7 pays the second unit, and frame 9 finds no money left.
TEST_F(BuyingTest, TwoMoneyIntoACostOfThreeStopsAtOneAndStartsAgainWhenMoneyComes) {
    data->SetMoney(2);
    // 0.5 s of delay at 0.125 s a frame: the 4th frame's delay run ends it, the 5th pays.
    Standing(4);
    EXPECT_EQ(tile.Get<General::Tile>().Cost, 3) << "nothing paid during the first ResourceSpendDelay";
    Standing(1);
    EXPECT_EQ(tile.Get<General::Tile>().Cost, 2);
    EXPECT_EQ(data->Money(), 1);
    Standing(2); // cooldown 0.25 s
    EXPECT_EQ(tile.Get<General::Tile>().Cost, 1);
    EXPECT_EQ(data->Money(), 0);
    Standing(2);
    EXPECT_FALSE(tile.Has<TransferResource>()) << "no money: the purchase is called off";
    EXPECT_EQ(tile.Get<General::Tile>().Cost, 1);
    EXPECT_EQ(data->Ledger().MoneySpent, 2);
    EXPECT_EQ(coins->CreatedCount(), 2) << "one coin per unit paid";

    // The trigger system starts it again (with a fresh delay) while the player stays.
    Standing(1);
    EXPECT_TRUE(tile.Has<TransferResource>());
    EXPECT_TRUE(tile.Has<General::Delay>());
    data->SetMoney(5);
    // The restart waits the full 0.5 s again: the frame above and these three use it up, and the
    // one after them pays.
    Standing(3);
    EXPECT_EQ(tile.Get<General::Tile>().State, TileState::Empty);
    Standing(1);
    EXPECT_EQ(tile.Get<General::Tile>().State, TileState::Ground);
    EXPECT_EQ(tile.Get<General::Tile>().Cost, 0);
    EXPECT_EQ(data->Money(), 4);
    EXPECT_EQ(data->Ledger().MoneySpent, 3) << "the price is paid exactly";
    for (int f = 0; f < 10; ++f)
        Frame();
    EXPECT_EQ(coins->FreeCount(), coins->CreatedCount()) << "every coin is back";
}

TEST_F(BuyingTest, LeavingStopsThePurchase) {
    data->SetMoney(10);
    // Four frames of delay and one payment, which takes the cost from 3 to 2 and the money from 10
    // to 9.
    Standing(5);
    EXPECT_EQ(tile.Get<General::Tile>().Cost, 2);
    tile.Del<General::TileTriggered>(); // the player walked off
    Frame();
    EXPECT_FALSE(tile.Has<TransferResource>());
    EXPECT_FALSE(tile.Has<General::Delay>());
    for (int f = 0; f < 10; ++f)
        Frame();
    EXPECT_EQ(tile.Get<General::Tile>().Cost, 2);
    EXPECT_EQ(data->Money(), 9);
}

struct LastUnitCase {
    const char* Name;
    bool Storage;
};

class LastUnitTest : public BuyingTest, public ::testing::WithParamInterface<LastUnitCase> {};

TEST_P(LastUnitTest, TurnsTheTileToGroundAndSignalsItsPurchase) {
    if (GetParam().Storage) tile.Get<General::StorageBuilding>();
    tile.Get<General::Tile>().Cost = 1;
    data->SetMoney(3);
    // Set directly, without a Delay, so the single run below pays at once. The trigger is added as
    // well, because a tile without one loses its purchase, as the test on leaving shows.
    tile.Get<TransferResource>() = {player, tile, ResourceType::Gold};
    tile.Get<General::TileTriggered>().Other = player;
    RunSystems();
    const auto& record = tile.Get<General::Tile>();
    EXPECT_EQ(record.State, TileState::Ground);
    EXPECT_FALSE(tile.Has<TransferResource>());
    EXPECT_TRUE(tile.Has<General::TilePurchasedSignal>());
    // A tile that is also a storage building asks for a bot when bought; a plain one does not.
    EXPECT_EQ(tile.Has<General::SpawnBotSignal>(), GetParam().Storage);
    EXPECT_EQ(data->Money(), 2);
}

INSTANTIATE_TEST_SUITE_P(Tiles, LastUnitTest,
                         ::testing::Values(LastUnitCase{"Plain", false}, LastUnitCase{"Storage", true}),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST_F(BuyingTest, AZeroCostOrNoMoneyCallsItOffQuietly) {
    // One reason at a time: cost 0 with 5 money, then cost 4 with none. In both cases the transfer
    // goes without a payment or a coin.
    for (int cost : {0, 4}) {
        tile.Get<General::Tile>().Cost = cost;
        data->SetMoney(cost == 0 ? 5 : 0);
        tile.Get<TransferResource>() = {player, tile, ResourceType::Gold};
        tile.Get<General::TileTriggered>().Other = player;
        RunSystems();
        EXPECT_FALSE(tile.Has<TransferResource>()) << cost;
        EXPECT_EQ(tile.Get<General::Tile>().Cost, cost);
        EXPECT_EQ(coins->CreatedCount(), 0);
    }
}

// ---- Delays ----

TEST_F(GameWorld, ADelayGoesInTheFrameItReachesZero) {
    systems.Add<DelaySystem>();
    Start();
    const Entity e = world.NewEntity();
    e.Get<General::Delay>().Value = 0.5f;
    const Entity longer = world.NewEntity();
    // Not a multiple of 0.25: three steps would take it to -0.125, so going past zero ends a delay
    // just as hitting it does.
    longer.Get<General::Delay>().Value = 0.625f;
    RunSystems(0.25f);
    EXPECT_FLOAT_EQ(e.Get<General::Delay>().Value, 0.25f);
    RunSystems(0.25f);
    EXPECT_FALSE(e.Has<General::Delay>()) << "exactly 0 counts as run out";
    EXPECT_TRUE(longer.Has<General::Delay>());
    RunSystems(0.25f);
    EXPECT_FALSE(longer.Has<General::Delay>());
}

} // namespace
