// Sequence timelines: append, join, insert, intervals and callbacks, in time and in order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace TweenTest {
namespace {

// Records what ran and at which frame.
struct Journal {
    std::vector<std::string> Events;
    // Set this before stepping the world: a note reads it when it runs, not when it is made.
    int Frame = 0;
    Callback Note(std::string what) {
        // The callback owns its text but only points to the journal, which must stay in place
        // while the callback can still run.
        return [this, what = std::move(what)] { Events.push_back(what + "@" + std::to_string(Frame)); };
    }
};

TEST(SequenceTest, StepsRunAtTheirPlacesInTheTimeline) {
    TweenWorld w;
    Transform& a = w.Make("a");
    Transform& b = w.Make("b");
    Transform& c = w.Make("c");
    Journal j;
    // Timeline (seconds): interval 0-0.2 | a moves 0.2-0.6, b scales 0.2-0.4 (joined) | "end" at 0.6;
    // c inserted at 0.1 for 0.1; "mid" inserted at 0.3; OnComplete after everything.
    SequenceHandle s =
        w.Tweens.CreateSequence()
            .AppendInterval(0.2f)
            .Append(w.Tweens.DoMove(a, {4.0f, 0.0f, 0.0f}, 0.4f).SetEase(Ease::Linear))
            .Join(w.Tweens.DoScale(b, 3.0f, 0.2f).SetEase(Ease::Linear))
            .AppendCallback(j.Note("end"))
            .Insert(0.1f, w.Tweens.DoLocalMove(c, {0.0f, 1.0f, 0.0f}, 0.1f).SetEase(Ease::Linear))
            .InsertCallback(0.3f, j.Note("mid"))
            .OnComplete(j.Note("done"));
    // Only appended items lengthen this timeline: 0.2 + 0.4 = 0.6. The joined and inserted ones
    // all end before that.
    EXPECT_NEAR(s.Duration(), 0.6f, 1e-6f);
    const double dt = 0.05;
    // The journal's frame number is the loop counter itself, so each note carries the frame that
    // is being run.
    for (j.Frame = 1; j.Frame <= 14; ++j.Frame) {
        w.Frame(dt);
        const float time = static_cast<float>(j.Frame * dt);
        SCOPED_TRACE(time);
        // The expected values are worked out afresh from the timeline, clamped so that they hold
        // still before a part starts and after it ends.
        const float aProgress = std::clamp((time - 0.2f) / 0.4f, 0.0f, 1.0f);
        const float bProgress = std::clamp((time - 0.2f) / 0.2f, 0.0f, 1.0f);
        const float cProgress = std::clamp((time - 0.1f) / 0.1f, 0.0f, 1.0f);
        ExpectNear(a.Position(), {4.0f * aProgress, 0.0f, 0.0f});
        ExpectNear(b.LocalScale(), Vector3::One() * (1.0f + 2.0f * bProgress));
        ExpectNear(c.LocalPosition(), {0.0f, cProgress, 0.0f});
        // The end at 0.6 s falls on frame 12 (12 x 0.05), the first frame on which the sequence is
        // no longer active.
        EXPECT_EQ(s.IsActive(), j.Frame < 12);
    }
    // The inserted callback at 0.3 s runs on frame 6. On frame 12 the last step still comes before
    // the sequence's completion.
    EXPECT_EQ(j.Events, (std::vector<std::string>{"mid@6", "end@12", "done@12"}));
}

TEST(SequenceTest, JoinFollowsTheItemAddedLast) {
    TweenWorld w;
    Transform& a = w.Make("a");
    Transform& b = w.Make("b");
    Transform& c = w.Make("c");
    // Join after an interval starts with the interval; join after an insert starts with the insert.
    w.Tweens.CreateSequence()
        .AppendInterval(0.5f)
        .Join(w.Tweens.DoMove(a, {1.0f, 0.0f, 0.0f}, 0.5f).SetEase(Ease::Linear))
        .Insert(0.25f, w.Tweens.DoMove(b, {1.0f, 0.0f, 0.0f}, 0.5f).SetEase(Ease::Linear))
        .Join(w.Tweens.DoMove(c, {1.0f, 0.0f, 0.0f}, 0.25f).SetEase(Ease::Linear).SetDelay(0.25f));
    // The parts run at these times: a from 0 to 0.5, b from 0.25 to 0.75, and c from 0.5 to 0.75.
    // At 0.25 s a is halfway and b is just starting.
    w.Frame(0.25);
    ExpectNear(a.Position(), {0.5f, 0.0f, 0.0f});
    ExpectNear(b.Position(), {0.0f, 0.0f, 0.0f});
    ExpectNear(c.Position(), {0.0f, 0.0f, 0.0f});
    w.Frame(0.25);
    ExpectNear(a.Position(), {1.0f, 0.0f, 0.0f});
    ExpectNear(b.Position(), {0.5f, 0.0f, 0.0f});
    ExpectNear(c.Position(), {0.0f, 0.0f, 0.0f}); // joined at 0.25, then its own delay of 0.25
    // At 0.625 s c has done 0.125 of its 0.25 s, which is half its way.
    w.Frame(0.125);
    ExpectNear(c.Position(), {0.5f, 0.0f, 0.0f});
}

// The unloading pattern: group g waits g x dt, then starts. Summed float frame times must still reach
// the end of group g's wait on frame g exactly (not one frame later), however many groups there are.
TEST(SequenceTest, IntervalsOfWholeFramesEndOnThatFrame) {
    // None of these frame lengths has an exact float value, so their sums drift away from the
    // products used for the waits.
    for (const float dt : {1.0f / 60.0f, 1.0f / 30.0f, 0.1f, 0.02f}) {
        SCOPED_TRACE(dt);
        TweenWorld w;
        constexpr int Groups = 100;
        // A value of -1 would show that a group never started.
        std::vector<int> startFrame(Groups, -1);
        int frame = 0;
        for (int g = 0; g < Groups; ++g) {
            // The trailing interval keeps each sequence going after its callback, so the callback
            // is not simply run by the end of the sequence.
            w.Tweens.CreateSequence()
                .AppendInterval(static_cast<float>(g) * dt)
                .AppendCallback([&startFrame, &frame, g] { startFrame[g] = frame; })
                .AppendInterval(1.0f);
        }
        for (frame = 1; frame <= Groups; ++frame)
            w.Frame(dt);
        for (int g = 0; g < Groups; ++g) {
            // Group 0 has nothing to wait for but cannot run before the first update, so it starts
            // on frame 1; group 7 starts on frame 7.
            EXPECT_EQ(startFrame[g], std::max(g, 1)) << "group " << g;
        }
    }
}

TEST(SequenceTest, ACallbackBeforeATweenRunsFirstAndTheTweenStartsWhereItLeftTheTarget) {
    // Pile to pile: re-parent keeping the world pose, then a local jump to the landing point.
    TweenWorld w;
    Transform& source = w.Make("source", {0.0f, 0.0f, 0.0f});
    Transform& destination = w.Make("destination", {10.0f, 0.0f, 0.0f});
    Transform& block = w.Make("block", {1.0f, 2.0f, 0.0f}, &source);
    Vector3 startSeenByCallback;
    w.Tweens.CreateSequence()
        .AppendInterval(0.1f)
        .AppendCallback([&] {
            // Keeping the world position of (1, 2, 0) under a parent at x = 10 gives the local
            // position (-9, 2, 0).
            block.SetParent(&destination, true);
            startSeenByCallback = block.LocalPosition();
        })
        .Append(w.Tweens.DoLocalJump(block, {0.0f, 0.0f, 0.0f}, 5.0f, 1, 0.4f).SetEase(Ease::Linear))
        .AppendCallback([&] { startSeenByCallback = block.LocalPosition(); });
    w.Frame(0.1); // callback and the jump's first instant in one update
    ExpectNear(startSeenByCallback, {-9.0f, 2.0f, 0.0f});
    ExpectNear(block.LocalPosition(), {-9.0f, 2.0f, 0.0f});
    w.Frame(0.2);
    // Halfway, x is half of -9 and y is half of the starting 2 plus the full jump height of 5.
    ExpectNear(block.LocalPosition(), {-4.5f, 1.0f + 5.0f, 0.0f});
    w.Frame(0.2);
    EXPECT_EQ(startSeenByCallback, Vector3::Zero()); // the last callback saw the landed block
}

TEST(SequenceTest, CallbacksAtTheSameTimeRunInTheOrderAdded) {
    TweenWorld w;
    Journal j;
    // The steps are added out of time order on purpose: they sort by time, and equal times keep
    // the order in which they were added. The appended callback goes to the current end, 0.2 s,
    // and so comes after the two already there.
    w.Tweens.CreateSequence()
        .InsertCallback(0.2f, j.Note("second"))
        .InsertCallback(0.1f, j.Note("first"))
        .InsertCallback(0.2f, j.Note("third"))
        .AppendCallback(j.Note("fourth"))
        .InsertCallback(0.0f, j.Note("zero"));
    j.Frame = 1;
    // A frame of no length still runs what is due at time 0.
    w.Frame(0.0);
    j.Frame = 2;
    w.Frames(2, 0.25); // one long frame crosses every step
    EXPECT_EQ(j.Events, (std::vector<std::string>{"zero@1", "first@2", "second@2", "third@2", "fourth@2"}));
}

TEST(SequenceTest, DelayPostponesTheWholeTimeline) {
    TweenWorld w;
    Journal j;
    Transform& t = w.Make("t");
    SequenceHandle s = w.Tweens.CreateSequence()
                           .AppendCallback(j.Note("start"))
                           .Append(w.Tweens.DoMove(t, {2.0f, 0.0f, 0.0f}, 0.5f).SetEase(Ease::Linear))
                           .SetDelay(0.5f);
    j.Frame = 1;
    // Half of the delay has passed. The elapsed time leaves the delay out, so it still reads 0.
    w.Frame(0.25);
    EXPECT_TRUE(j.Events.empty());
    EXPECT_EQ(s.Elapsed(), 0.0f);
    j.Frame = 2;
    // The delay ends exactly on this frame: the first callback runs, and the move is at its start,
    // so the object has not moved yet.
    w.Frame(0.25);
    EXPECT_EQ(j.Events, (std::vector<std::string>{"start@2"}));
    EXPECT_EQ(t.Position(), Vector3::Zero());
    j.Frame = 3;
    // A quarter second into the 0.5 s move gives half of 2 units.
    w.Frame(0.25);
    ExpectNear(t.Position(), {1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(s.Elapsed(), 0.25f, 1e-6f);
}

TEST(SequenceTest, ANestedTweensOwnCallbackRunsWhenItsPartEnds) {
    TweenWorld w;
    Journal j;
    Transform& t = w.Make("t");
    TweenHandle first = w.Tweens.DoMove(t, {1.0f, 0.0f, 0.0f}, 0.2f).OnComplete(j.Note("first"));
    w.Tweens.CreateSequence()
        .Append(first)
        .Append(w.Tweens.DoMove(t, {2.0f, 0.0f, 0.0f}, 0.2f))
        .OnComplete(j.Note("sequence"));
    // The parts end at 0.2 s and 0.4 s, on frames 2 and 4. The fifth frame would show a callback
    // that ran twice.
    for (j.Frame = 1; j.Frame <= 5; ++j.Frame) {
        w.Frame(0.1);
        if (j.Frame == 1) {
            EXPECT_TRUE(first.IsActive());
        }
    }
    EXPECT_FALSE(first.IsActive());
    EXPECT_EQ(j.Events, (std::vector<std::string>{"first@2", "sequence@4"}));
    EXPECT_EQ(t.Position(), Vector3(2.0f, 0.0f, 0.0f));
}

TEST(SequenceTest, EditsAfterTheStartAndForeignTweensAreRefused) {
    TweenWorld w;
    Transform& t = w.Make("t");
    Transform& u = w.Make("u");
    SequenceHandle s = w.Tweens.CreateSequence().AppendInterval(2.0f);
    TweenHandle running = w.Tweens.DoMove(u, {1.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    // Half a second starts both the sequence and the single tween, which is what makes the edits
    // below too late.
    w.Frames(2, 0.25);
    Engine::Core::ScopedLogCapture log;
    TweenHandle late = w.Tweens.DoMove(t, {1.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    s.Append(late);
    EXPECT_TRUE(
        log.Contains(Engine::Core::LogLevel::Error, "Sequence.Append: the sequence has already started"));
    // A second sequence cannot take a tween that already runs, nor one of another engine.
    TweenEngine other;
    Transform& v = w.Make("v");
    // Each refusal logs its own error and the chain goes on, so one statement covers three cases:
    // a running tween, a tween of another engine and an empty handle.
    w.Tweens.CreateSequence().Join(running).Insert(0.0f, other.DoMove(v, {}, 1.0f)).Append(TweenHandle{});
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error,
                             "Sequence.Join: the tween has already started on its own"));
    EXPECT_TRUE(
        log.Contains(Engine::Core::LogLevel::Error, "Sequence.Insert: the tween is not an active tween"));
    EXPECT_TRUE(
        log.Contains(Engine::Core::LogLevel::Error, "Sequence.Append: the tween is not an active tween"));
    // Refused tweens go on by themselves.
    w.Frames(2, 0.25);
    // The late tween has run 0.5 s of its 1 s on its own, while the other has completed its full
    // second.
    ExpectNear(t.Position(), {0.5f, 0.0f, 0.0f});
    ExpectNear(u.Position(), {1.0f, 0.0f, 0.0f});
    // The refused append would have made this 3 s.
    EXPECT_NEAR(s.Duration(), 2.0f, 1e-6f);
}

TEST(SequenceTest, ATweenJoinsOnlyOneSequence) {
    TweenWorld w;
    Transform& t = w.Make("t");
    TweenHandle move = w.Tweens.DoMove(t, {1.0f, 0.0f, 0.0f}, 0.5f);
    SequenceHandle first = w.Tweens.CreateSequence().Append(move);
    Engine::Core::ScopedLogCapture log;
    // The first sequence keeps the tween, and the second stays empty with a duration of 0.
    SequenceHandle second = w.Tweens.CreateSequence().Append(move);
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "already in a sequence"));
    EXPECT_NEAR(first.Duration(), 0.5f, 1e-6f);
    EXPECT_EQ(second.Duration(), 0.0f);
}

TEST(SequenceTest, PausedSequencesHoldTheirPlace) {
    TweenWorld w;
    Transform& t = w.Make("t");
    TweenHandle move = w.Tweens.DoMove(t, {4.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    SequenceHandle s = w.Tweens.CreateSequence().Append(move);
    w.Frame(0.25);
    s.Pause();
    EXPECT_FALSE(s.IsPlaying());
    // The nested tween reports the pause of its sequence but remains active.
    EXPECT_FALSE(move.IsPlaying());
    EXPECT_TRUE(move.IsActive());
    // The 0.75 s spent paused must not count: the object stays at x = 1, and the next frame takes
    // it to 2 instead of to the end.
    w.Frames(3, 0.25);
    ExpectNear(t.Position(), {1.0f, 0.0f, 0.0f});
    s.Play();
    w.Frame(0.25);
    ExpectNear(t.Position(), {2.0f, 0.0f, 0.0f});
}

} // namespace
} // namespace TweenTest
