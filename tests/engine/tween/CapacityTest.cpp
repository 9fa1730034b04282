// Capacities, growth when they run out, callback storage, and no heap allocation in steady frames.
// The binary links the counting allocation functions; the count is read around the measured
// frames only.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/tween/TweenTestSupport.h"
#include "tests/support/AllocationCounter.h"

namespace TweenTest {
namespace {

using Engine::Core::LogLevel;
using Engine::Core::ScopedLogCapture;

TEST(CapacityTest, RunningOutGrowsTheCapacityWithAWarningAndEverythingStillRuns) {
    TweenWorld w;
    ASSERT_EQ(w.Tweens.TweenCapacity(), TweenEngine::DefaultTweenCapacity);
    ASSERT_EQ(w.Tweens.SequenceCapacity(), TweenEngine::DefaultSequenceCapacity);
    Transform& t = w.Make("t");
    int completed = 0;
    ScopedLogCapture log;
    // These 200 moves fill the default capacity exactly, so no warning may appear before the next
    // tween is made.
    for (int i = 0; i < TweenEngine::DefaultTweenCapacity; ++i) {
        w.Tweens.DoMove(t, {1.0f, 0.0f, 0.0f}, 0.1f).OnComplete([&] { ++completed; });
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    TweenHandle extra = w.Tweens.DoMove(t, {1.0f, 0.0f, 0.0f}, 0.1f).OnComplete([&] { ++completed; });
    // The new figures fit growth by a quarter, rounded down: 200 + 50 = 250 here, and 50 + 12 = 62
    // for sequences below.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "tween capacity of 200 reached; raised to 250"));
    EXPECT_TRUE(extra.IsActive());
    EXPECT_EQ(w.Tweens.TweenCapacity(), 250);
    EXPECT_EQ(w.Tweens.ActiveTweenCount(), 201);

    int sequencesDone = 0;
    // The loop condition is <= on purpose: it makes 51 sequences, one more than the 50 that fit,
    // which logs the second and last warning.
    for (int i = 0; i <= TweenEngine::DefaultSequenceCapacity; ++i) {
        w.Tweens.CreateSequence().AppendInterval(0.1f).OnComplete([&] { ++sequencesDone; });
    }
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "sequence capacity of 50 reached; raised to 62"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    // One frame of 0.1 s covers every tween and interval made above, so the counts show that
    // nothing made before the growth was lost: 200 + 1 tweens and 51 sequences.
    w.Frame(0.1);
    EXPECT_EQ(completed, 201);
    EXPECT_EQ(sequencesDone, 51);
    EXPECT_EQ(w.Tweens.ActiveTweenCount(), 0);
    EXPECT_EQ(w.Tweens.ActiveSequenceCount(), 0);
}

TEST(CapacityTest, SetCapacityMakesRoomUpFrontAndTweensInSequencesCount) {
    TweenWorld w;
    w.Tweens.SetCapacity(500, 300);
    EXPECT_EQ(w.Tweens.TweenCapacity(), 500);
    EXPECT_EQ(w.Tweens.SequenceCapacity(), 300);
    w.Tweens.SetCapacity(10, 10); // never shrinks
    EXPECT_EQ(w.Tweens.TweenCapacity(), 500);
    Transform& t = w.Make("t");
    ScopedLogCapture log;
    // Each sequence holds two tweens, and a tween takes a tween slot whether or not it is nested:
    // 250 x 2 = 500 fills the tweens exactly, while 250 of 300 sequences are in use.
    for (int i = 0; i < 250; ++i) {
        w.Tweens.CreateSequence()
            .Append(w.Tweens.DoMove(t, {1.0f, 0.0f, 0.0f}, 0.1f))
            .Join(w.Tweens.DoScale(t, 2.0f, 0.1f));
    }
    EXPECT_EQ(w.Tweens.ActiveTweenCount(), 500);
    EXPECT_EQ(w.Tweens.ActiveSequenceCount(), 250);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    // Tween 501 is the first that does not fit, so it brings the single warning.
    w.Tweens.DoMove(t, {}, 1.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST(CapacityTest, CapturedStateIsReleasedOnceWhetherTheCallbackRunsOrNot) {
    // The use count shows how many stored callbacks are still alive, because each one holds its
    // own copy of this pointer.
    auto token = std::make_shared<int>(0);
    {
        TweenWorld w;
        Transform& t = w.Make("t");
        // The helper captures the token by reference and so adds no owner itself; only the
        // callbacks it returns do. The counters are reached by reference and must outlive the
        // frames that run the callbacks.
        auto count = [&token](int& runs) { return [token, &runs] { ++runs; }; };
        int ran = 0;
        int killed = 0;
        int pending = 0;
        w.Tweens.DoMove(t, {}, 0.1f).OnComplete(count(ran));
        w.Tweens.CreateSequence().AppendInterval(0.1f).AppendCallback(count(ran)).OnComplete(count(ran));
        w.Tweens.DoScale(t, 2.0f, 0.1f).OnComplete(count(killed)).Kill();
        w.Tweens.CreateSequence().AppendInterval(0.5f).AppendCallback(count(killed)).Kill();
        w.Tweens.CreateSequence()
            .AppendInterval(5.0f)
            .AppendCallback(count(pending))
            .OnComplete(count(pending));
        w.Tweens.DoMove(t, {}, 5.0f).OnComplete(count(pending));
        // Six callbacks are left: one on the first move, two in the first sequence, two in the 5 s
        // sequence and one on the 5 s move. The killed tween and the killed sequence have already
        // let go of theirs, before any update.
        EXPECT_EQ(token.use_count(), 1 + 6);
        w.Frames(2, 0.1);
        // The finished move gives one run and the finished sequence two, its step and its
        // completion.
        EXPECT_EQ(ran, 3);
        EXPECT_EQ(killed, 0);
        EXPECT_EQ(token.use_count(), 1 + 3); // the pending ones
    }
    EXPECT_EQ(token.use_count(), 1); // the engine went with its pending callbacks
}

// The game's busiest pattern, repeated: blocks launched in groups (interval, jump, joined scale and
// full-angle rotation, a callback that returns the block to its pool), coins jumping to a tile,
// a button pop, and long-running tweens throughout.
struct GameLikeLoad {
    // The load only refers to the world, which must outlive it. Its callbacks keep the load's
    // address, so it must also stay in place while they can run.
    TweenWorld& W;
    std::vector<Transform*> Blocks;
    std::vector<Transform*> Coins;
    std::vector<Transform*> Idle;
    Transform* Button = nullptr;
    int Landed = 0;
    int Frame = 0;

    explicit GameLikeLoad(TweenWorld& w) : W(w) {
        // At three blocks a frame, a block comes round again after 100 frames. At 60 frames a
        // second that is about 1.67 s, well past its flight of 0.6 s plus at most two frames of
        // waiting.
        for (int i = 0; i < 300; ++i)
            Blocks.push_back(&W.Make("block" + std::to_string(i)));
        // One coin a frame brings a coin back after 40 frames, about 0.67 s at 60 frames a second,
        // later than the end of its 0.5 s jump.
        for (int i = 0; i < 40; ++i)
            Coins.push_back(&W.Make("coin" + std::to_string(i)));
        for (int i = 0; i < 50; ++i)
            Idle.push_back(&W.Make("idle" + std::to_string(i)));
        Button = &W.Make("button");
    }

    void Step(float dt) {
        for (int g = 0; g < 3; ++g) {
            // Frame 99 takes blocks 297 to 299 and frame 100 starts again at block 0.
            Transform& block = *Blocks[static_cast<std::size_t>((Frame * 3 + g) % 300)];
            W.Tweens.KillAll(block);
            // The last flight left the block at scale 0.4, so it is reset before the new scale
            // tween reads its start value.
            block.SetLocalScale(Vector3::One());
            W.Tweens.CreateSequence()
                .AppendInterval(static_cast<float>(g) * dt)
                .Append(W.Tweens.DoJump(block, {4.0f, 0.0f, 1.0f}, 5.0f, 1, 0.6f))
                .Join(W.Tweens.DoScale(block, 0.4f, 0.6f))
                .Join(W.Tweens.DoLocalRotate(block, {90.0f, 184.0f, 12.0f}, 0.6f, RotateMode::FullAngle))
                .AppendCallback([this, &block] {
                    ++Landed;
                    // This kills the sequence whose callback is running, so the load also
                    // exercises that path on each landing.
                    W.Tweens.KillAll(block);
                });
        }
        Transform& coin = *Coins[static_cast<std::size_t>(Frame % 40)];
        W.Tweens.KillAll(coin);
        W.Tweens.CreateSequence()
            .Append(W.Tweens.DoJump(coin, {0.0f, 0.0f, 9.0f}, 2.0f, 1, 0.5f))
            .AppendCallback([this, &coin] { W.Tweens.KillAll(coin); });
        // At 60 frames a second ten frames last about 0.17 s, less than the 0.2 s pop, so the kill
        // interrupts a pop that is still running.
        if (Frame % 10 == 0) {
            W.Tweens.KillAll(*Button);
            W.Tweens.DoScale(*Button, 1.0f, 0.2f).From(1.1f);
        }
        if (Frame % 100 == 0) {
            for (Transform* t : Idle)
                W.Tweens.DoMove(*t, {0.0f, static_cast<float>(Frame), 0.0f}, 1.5f);
        }
        W.Tweens.Update(dt);
        ++Frame;
    }
};

TEST(CapacityTest, SteadyFramesAllocateNothing) {
    TweenWorld w;
    // Room is made before the load starts, since growth in the measured frames would both allocate
    // and log a warning.
    w.Tweens.SetCapacity(500, 300);
    GameLikeLoad load(w);
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 120; ++i)
        load.Step(dt); // every target has been tweened once
    ScopedLogCapture log;
    // The count is read after the log capture has been set up, and again before any check, so
    // neither is part of the difference.
    const long before = Quorvel::Testing::AllocationCount();
    for (int i = 0; i < 600; ++i)
        load.Step(dt);
    const long allocations = Quorvel::Testing::AllocationCount() - before;
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(log.Lines().size(), 0u);
    // Landed also counts the warm-up: 720 frames launch 2160 blocks, and only about 110 are still
    // in the air at the end.
    EXPECT_GT(load.Landed, 1700); // three a frame once the first flights are over
    // Blocks alone give about 36 frames x 3 blocks x 3 tweens = 324 in flight. With the coins
    // there are roughly 108 + 30 sequences, which is what the next check leans on.
    EXPECT_GT(w.Tweens.ActiveTweenCount(), 300);
    EXPECT_GT(w.Tweens.ActiveSequenceCount(), 100);
}

} // namespace
} // namespace TweenTest
