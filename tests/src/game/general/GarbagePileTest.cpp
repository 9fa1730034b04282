/*
 * Checks how blocks stack on a carrier and how the pile is cut back to its limit. A test makes a
 * carrier, sends requests through Fill, and reads the blocks' local positions, the pile's next
 * slot and the pool's counts. The slot counters advance separately from the block list, so
 * removing blocks or resetting the counters leaves the two out of step, and several tests pin down
 * that difference.
 */
#include <gtest/gtest.h>

#include "engine/core/Quaternion.h"
#include "tests/src/game/general/GarbageLoopSupport.h"

namespace GarbageLoopTest {
namespace {

using GarbagePileTest = GarbageLoop;

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST_F(GarbagePileTest, BlocksFillRowsThenRowsThenClimbALayer) {
    const Carrier player = MakeCarrier(true);
    player.Object->GetTransform().SetEulerAngles({0.0f, 30.0f, 0.0f}); // the pile turns with its carrier
    Fill(player, 26);
    ASSERT_EQ(player.Blocks(), 26);
    const General::GarbagePile& pile = player.Pile();
    // Column is k % 5 along x and row is k / 5 along z, both times the 0.6 spacing: block 7 is
    // column 2, row 1, at (1.2, 0, 0.6). A 5 x 5 layer holds 25, so block 25 opens the next layer
    // at y = 0.6.
    for (int k = 0; k < 26; ++k) {
        const Engine::Scene::Transform& block = pile.Blocks[static_cast<std::size_t>(k)]->GetTransform();
        const Vector3 slot =
            k < 25 ? Vector3{static_cast<float>(k % 5) * 0.6f, 0.0f, static_cast<float>(k / 5) * 0.6f}
                   : Vector3{0.0f, 0.6f, 0.0f};
        ExpectNear(block.LocalPosition(), slot, "block " + std::to_string(k));
        EXPECT_EQ(block.Parent(), pile.BlocksParent.Get());
        // An identity local rotation means the block takes the carrier's 30 degree turn through
        // its parent.
        EXPECT_NEAR(
            Engine::Core::Quaternion::Angle(block.LocalRotation(), Engine::Core::Quaternion::Identity()),
            0.0f, 0.01f);
        EXPECT_TRUE(block.GetGameObject().ActiveInHierarchy());
    }
    // CurrentPosition counts slots, not units, as (column, layer, row): block 25 took column 0 of
    // layer 1, so column 1 is next.
    ExpectNear(pile.CurrentPosition(), {1.0f, 1.0f, 0.0f}, "next slot");
}

// The wrap is lazy. Five blocks leave the column at 5, one past the last valid index 4; the sixth
// block first wraps to column 0 of row 1, then moves the column on to 1.
TEST_F(GarbagePileTest, TheNextSlotPointsPastAFullRowUntilTheNextBlockWraps) {
    const Carrier player = MakeCarrier(true);
    Fill(player, 5);
    ExpectNear(player.Pile().CurrentPosition(), {5.0f, 0.0f, 0.0f}, "after a full row");
    Fill(player, 1);
    ExpectNear(player.Pile().CurrentPosition(), {1.0f, 0.0f, 1.0f}, "after the wrap");
    player.Pile().Reset();
    ExpectNear(player.Pile().CurrentPosition(), Vector3::Zero(), "reset");
    EXPECT_EQ(player.Blocks(), 6) << "Reset keeps the blocks";
}

TEST_F(GarbagePileTest, EachCarrierUsesItsOwnLayout) {
    botConfig->GarbagePileWidth = 2;
    botConfig->GarbagePileDepth = 2;
    botConfig->GarbageSpacing = 1.0f;
    const Carrier bot = MakeCarrier(false);
    const Carrier player = MakeCarrier(true);
    Fill(bot, 5);
    Fill(player, 5);
    // Four blocks fill the bot's 2 x 2 layer, so index 4 starts layer 1. The player's index 4 is
    // still in the first row, at 4 * 0.6 = 2.4.
    ExpectNear(bot.Pile().Blocks[4]->GetTransform().LocalPosition(), {0.0f, 1.0f, 0.0f}, "bot: 2 x 2 layers");
    ExpectNear(player.Pile().Blocks[4]->GetTransform().LocalPosition(), {2.4f, 0.0f, 0.0f}, "player: 5 wide");
}

TEST_F(GarbagePileTest, RequestsInOneFrameAddUp) {
    const Carrier player = MakeCarrier(true);
    Init();
    player.E.Get<General::AddGarbageToPileSignal>().Value += 1;
    player.E.Get<General::AddGarbageToPileSignal>().Value += 1;
    Frame();
    EXPECT_EQ(player.Blocks(), 2);
}

TEST_F(GarbagePileTest, TheTrimDropsTheTopBlocksAndLeavesAGap) {
    const Carrier player = MakeCarrier(true);
    // An arbitrary non-zero count, so that a trim which touched the counter would show.
    data->SetGarbage(7);
    const int freeBefore = blocks->FreeCount();
    Fill(player, 160);
    EXPECT_EQ(player.Blocks(), 150);
    EXPECT_EQ(blocks->FreeCount(), freeBefore - 150) << "the 10 dropped blocks are back in the pool";
    EXPECT_EQ(data->Garbage(), 7) << "the trim changes no counter";
    // A transfer takes blocks from the top; the indices stay. The 160th went to layer 6, row 1,
    // column 4: the next block wraps to row 2 of that layer.
    for (int i = 0; i < 5; ++i) {
        blocks->ReturnToPool(*player.Pile().Blocks.back());
        player.Pile().Blocks.pop_back();
    }
    Fill(player, 1);
    // The height is 6 * 0.6 = 3.6 and the depth 2 * 0.6 = 1.2. A slot worked out from the 145
    // remaining blocks would instead be layer 5, row 4.
    ExpectNear(player.Pile().Blocks.back()->GetTransform().LocalPosition(), {0.0f, 3.6f, 1.2f},
               "after the gap");
}

TEST_F(GarbagePileTest, ANothingRequestAddsNothingButTheTrimStillRuns) {
    const Carrier player = MakeCarrier(true);
    Fill(player, 3);
    // Lowered below the three blocks already stacked, so the zero request has one block to trim.
    // The negative request after it must not take blocks away.
    playerConfig.MaxGarbage = 2;
    Fill(player, 0);
    EXPECT_EQ(player.Blocks(), 2);
    Fill(player, -4);
    EXPECT_EQ(player.Blocks(), 2);
}

TEST_F(GarbagePileTest, AnEmptyPoolGrowsAndAPileWithoutItsParentGetsNothing) {
    playerConfig.MaxGarbage = 1000;
    const Carrier player = MakeCarrier(true);
    {
        Engine::Core::ScopedLogCapture log;
        Fill(player, 210); // 200 prewarmed
        EXPECT_EQ(player.Blocks(), 210);
        EXPECT_EQ(blocks->CreatedCount(), 210);
        EXPECT_EQ(log.Count(Engine::Core::LogLevel::Warning), 1u) << "the pool says once that it grows";
    }
    const Carrier orphan = MakeCarrier(false);
    // The carrier entity outlives its blocks' parent; the three-block request then logs one error,
    // not one per block.
    runtime.DestroyImmediate(orphan.Pile().BlocksParent->GetGameObject());
    Engine::Core::ScopedLogCapture log;
    Fill(orphan, 3);
    EXPECT_EQ(orphan.Blocks(), 0);
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Error), 1u);
}

} // namespace
} // namespace GarbageLoopTest
