// Killing, stale handles, callbacks that kill or start tweens, and targets destroyed mid-tween.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace TweenTest {
namespace {

using Engine::Core::LogLevel;
using Engine::Core::ScopedLogCapture;

TEST(KillTest, KillStopsWhereItIsAndRunsNoCallbackUnlessCompleting) {
    TweenWorld w;
    Transform& a = w.Make("a");
    Transform& b = w.Make("b");
    int aDone = 0;
    int bDone = 0;
    TweenHandle ha =
        w.Tweens.DoMove(a, {4.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++aDone; });
    TweenHandle hb =
        w.Tweens.DoMove(b, {4.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++bDone; });
    // A quarter of the way through a linear move of 4 units, both objects are at x = 1, which is
    // where a must stay.
    w.Frame(0.25);
    ha.Kill();
    // Completing takes effect inside the call: the end position is written and the callback has
    // run before the next frame.
    hb.Kill(true);
    EXPECT_FALSE(ha.IsActive());
    EXPECT_FALSE(hb.IsActive());
    EXPECT_EQ(bDone, 1);
    EXPECT_EQ(b.Position(), Vector3(4.0f, 0.0f, 0.0f));
    // Two more seconds outlast both tweens, so a late write or a second completion would show.
    w.Frames(8, 0.25);
    EXPECT_EQ(aDone, 0);
    ExpectNear(a.Position(), {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(bDone, 1);
    // Completing a tween that never started reads its start value first and lands on the end.
    Transform& c = w.Make("c", {1.0f, 1.0f, 1.0f});
    // The 5 s delay is skipped as well, and the single factor 2 becomes a scale of 2 on all three
    // axes.
    w.Tweens.DoScale(c, 2.0f, 1.0f).SetDelay(5.0f).Kill(true);
    EXPECT_EQ(c.LocalScale(), Vector3(2.0f, 2.0f, 2.0f));
}

TEST(KillTest, CompletingASequencePlaysTheRestAtOnceInOrder) {
    TweenWorld w;
    Transform& t = w.Make("t");
    std::vector<std::string> events;
    SequenceHandle s = w.Tweens.CreateSequence()
                           .AppendCallback([&] { events.push_back("start"); })
                           .Append(w.Tweens.DoMove(t, {1.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] {
                               // The position is recorded when the callback runs, which proves
                               // that the end value is written before the tween's completion is
                               // reported. std::to_string prints six decimals.
                               events.push_back("moved to " + std::to_string(t.Position().x));
                           }))
                           .AppendCallback([&] { events.push_back("end"); })
                           .OnComplete([&] { events.push_back("done"); });
    // After 0.5 s only the first callback has run and the move is halfway; the other three events
    // come from the kill.
    w.Frames(2, 0.25);
    s.Kill(true);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(events, (std::vector<std::string>{"start", "moved to 1.000000", "end", "done"}));
    // The sequence would have ended within this time, so an event played twice would appear here.
    w.Frames(4, 0.25);
    EXPECT_EQ(events.size(), 4u);
    // Killing without completing runs nothing more.
    std::vector<std::string> quiet;
    SequenceHandle q = w.Tweens.CreateSequence()
                           .AppendInterval(0.5f)
                           .AppendCallback([&] { quiet.push_back("callback"); })
                           .OnComplete([&] { quiet.push_back("done"); });
    w.Frame(0.25);
    // The kill comes at 0.25 s, before the callback at 0.5 s is due.
    q.Kill();
    w.Frames(4, 0.25);
    EXPECT_TRUE(quiet.empty());
}

TEST(KillTest, StaleHandlesAreDetectedAfterTheirSlotIsReused) {
    TweenWorld w;
    Transform& t = w.Make("t");
    TweenHandle old = w.Tweens.DoMove(t, {1.0f, 0.0f, 0.0f}, 1.0f);
    old.Kill();
    // Freed slots are reused last-in first-out: this tween takes the old one's slot.
    TweenHandle fresh = w.Tweens.DoMove(t, {2.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    EXPECT_FALSE(old.IsActive());
    // Each call on a stale handle has no effect and still returns something to chain on. If one
    // reached the new tween, it would pause it, send it to x = 2, or ease it so that half time
    // gives 0.25 x 2 = 0.5 instead of the 1.0 checked below.
    old.SetEase(Ease::InQuad).Pause().Kill(true);
    old.Kill();
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_TRUE(fresh.IsPlaying());
    w.Frames(2, 0.25);
    ExpectNear(t.Position(), {1.0f, 0.0f, 0.0f});

    SequenceHandle oldSequence = w.Tweens.CreateSequence();
    oldSequence.Kill();
    SequenceHandle freshSequence = w.Tweens.CreateSequence().AppendInterval(1.0f);
    oldSequence.Kill();
    // The same holds for sequences: had the append reached the new one, its duration would be 6 s
    // instead of 1 s.
    oldSequence.AppendInterval(5.0f);
    EXPECT_TRUE(freshSequence.IsActive());
    EXPECT_NEAR(freshSequence.Duration(), 1.0f, 1e-6f);
    // A default-made handle refers to no tween and counts as inactive, so it may be kept as an
    // empty value.
    EXPECT_FALSE(TweenHandle{}.IsActive());
    EXPECT_FALSE(SequenceHandle{}.IsActive());
}

TEST(KillTest, KillAllOnATargetEndsItsTweensAndTheSequencesThatMoveIt) {
    // A block going back to its pool: every tween on it stops where it is, its sequence's remaining
    // callbacks never run, and other objects' tweens carry on.
    TweenWorld w;
    Transform& block = w.Make("block");
    Transform& other = w.Make("other");
    std::vector<std::string> events;
    w.Tweens.DoScale(block, 0.4f, 1.0f);
    TweenHandle jump = w.Tweens.DoJump(block, {5.0f, 0.0f, 0.0f}, 5.0f, 1, 1.0f);
    SequenceHandle flight = w.Tweens.CreateSequence()
                                .Append(jump)
                                .Join(w.Tweens.DoMove(other, {1.0f, 0.0f, 0.0f}, 1.0f))
                                .AppendCallback([&] { events.push_back("landed"); })
                                .OnComplete([&] { events.push_back("done"); });
    Transform& third = w.Make("third");
    TweenHandle unrelated = w.Tweens.DoMove(third, {0.0f, 3.0f, 0.0f}, 1.0f);
    w.Frames(2, 0.25);
    const Vector3 stoppedAt = block.Position();
    const Vector3 stoppedScale = block.LocalScale();
    // A sequence counts once, however many of its tweens move the target, and the jump inside it
    // is not counted separately.
    EXPECT_EQ(w.Tweens.KillAll(block), 2); // the scale tween and the sequence
    EXPECT_FALSE(flight.IsActive());
    EXPECT_FALSE(jump.IsActive());
    EXPECT_TRUE(unrelated.IsActive());
    // The unrelated move needs only 0.5 s more, so by now it has landed and the active counts can
    // be checked for zero.
    w.Frames(8, 0.25);
    EXPECT_EQ(block.Position(), stoppedAt);
    EXPECT_EQ(block.LocalScale(), stoppedScale);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(third.Position().y, 3.0f);
    EXPECT_EQ(w.Tweens.ActiveTweenCount(), 0);
    EXPECT_EQ(w.Tweens.ActiveSequenceCount(), 0);
    EXPECT_EQ(w.Tweens.KillAll(block), 0);
}

TEST(KillTest, ASequenceMayKillItselfFromItsOwnCallback) {
    // The landing callback returns the block to its pool, which kills every tween on the block,
    // its own sequence included: the callback finishes, nothing after it runs.
    TweenWorld w;
    Transform& block = w.Make("block");
    std::vector<std::string> events;
    SequenceHandle s = w.Tweens.CreateSequence()
                           .Append(w.Tweens.DoJump(block, {2.0f, 0.0f, 0.0f}, 5.0f, 1, 0.5f))
                           .AppendCallback([&] {
                               events.push_back("landed");
                               // The sequence dies while its own callback is on the stack. The
                               // callback's captures must stay valid until it returns, since the
                               // lines below still use them.
                               w.Tweens.KillAll(block);
                               block.SetLocalScale(Vector3::One());
                               events.push_back("returned");
                           })
                           .AppendCallback([&] { events.push_back("after"); })
                           .Append(w.Tweens.DoMove(block, {9.0f, 9.0f, 9.0f}, 0.0f))
                           .OnComplete([&] { events.push_back("done"); });
    w.Frames(4, 0.25);
    EXPECT_EQ(events, (std::vector<std::string>{"landed", "returned"}));
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(block.Position(), Vector3(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(w.Tweens.ActiveTweenCount(), 0);
}

TEST(KillTest, ASequenceCompletedFromItsOwnCallbackPlaysTheRestOnce) {
    TweenWorld w;
    Transform& t = w.Make("t");
    std::vector<std::string> events;
    // The handle is declared on its own because the callback refers to it; it is assigned before
    // the first update can run the callback.
    SequenceHandle s;
    s = w.Tweens.CreateSequence()
            .AppendCallback([&] {
                events.push_back("first");
                // Completing from inside a step plays the later steps, not the running one again,
                // and does so without waiting for the 10 s interval.
                s.Kill(true);
            })
            .AppendInterval(10.0f)
            .Append(w.Tweens.DoMove(t, {3.0f, 0.0f, 0.0f}, 1.0f))
            .AppendCallback([&] { events.push_back("last"); })
            .OnComplete([&] { events.push_back("done"); });
    // By time alone this frame reaches only the first callback, so the rest of the events can come
    // only from the kill.
    w.Frame(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"first", "last", "done"}));
    EXPECT_EQ(t.Position(), Vector3(3.0f, 0.0f, 0.0f));
    EXPECT_FALSE(s.IsActive());
}

TEST(KillTest, CallbacksMayKillOthersAndStartNewTweensThatBeginNextUpdate) {
    TweenWorld w;
    Transform& a = w.Make("a");
    Transform& b = w.Make("b");
    Transform& c = w.Make("c");
    TweenHandle victim;
    TweenHandle started;
    SequenceHandle startedSequence;
    // A move of zero length completes in the first update. It is created before the victim and is
    // therefore handled first, which the check on b relies on.
    w.Tweens.DoMove(a, {1.0f, 0.0f, 0.0f}, 0.0f).OnComplete([&] {
        victim.Kill();
        started = w.Tweens.DoMove(c, {1.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
        startedSequence = w.Tweens.CreateSequence().AppendInterval(0.05f);
    });
    // The variable is filled only now, after the callback that refers to it was made; it is read
    // when the callback runs.
    victim = w.Tweens.DoMove(b, {1.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    w.Frame(0.25);
    EXPECT_EQ(b.Position(), Vector3::Zero()); // killed before its turn in the same update
    EXPECT_FALSE(victim.IsActive());
    EXPECT_EQ(c.Position(), Vector3::Zero()); // made during the update: not advanced by it
    EXPECT_TRUE(started.IsActive());
    EXPECT_TRUE(startedSequence.IsActive());
    // The first full frame of the new tween gives a quarter of 1 unit, and the new sequence passes
    // its 0.05 s end.
    w.Frame(0.25);
    ExpectNear(c.Position(), {0.25f, 0.0f, 0.0f});
    EXPECT_FALSE(startedSequence.IsActive());
}

TEST(KillTest, UpdateFromInsideACallbackIsRefused) {
    TweenWorld w;
    Transform& t = w.Make("t");
    ScopedLogCapture log;
    // The outer update is still going through the tweens when this call comes, so the nested one
    // is turned away with an error.
    w.Tweens.DoMove(t, {1.0f, 0.0f, 0.0f}, 0.0f).OnComplete([&] { w.Tweens.Update(1.0f); });
    w.Frame(0.1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "called from inside a tween callback"));
}

TEST(KillTest, KillingATweenInsideASequenceAloneIsRefused) {
    TweenWorld w;
    Transform& t = w.Make("t");
    TweenHandle move = w.Tweens.DoMove(t, {1.0f, 0.0f, 0.0f}, 1.0f);
    SequenceHandle s = w.Tweens.CreateSequence().Append(move);
    ScopedLogCapture log;
    // A nested tween lives and ends with its sequence. The error leaves both running; to stop it,
    // kill the sequence or all tweens of the target.
    move.Kill();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "belongs to a sequence"));
    EXPECT_TRUE(move.IsActive());
    EXPECT_TRUE(s.IsActive());
}

TEST(KillTest, ADestroyedTargetEndsItsTweenWithoutWritingOrCompleting) {
    TweenWorld w;
    GameObject& doomed = w.Rt.CreateObject("doomed");
    GameObject& gone = w.Rt.CreateObject("gone");
    int completed = 0;
    // One tween is already running when its target goes and the other is still in its delay, so
    // both stages are covered.
    TweenHandle h =
        w.Tweens.DoMove(doomed.GetTransform(), {5.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] { ++completed; });
    w.Tweens.DoScale(gone.GetTransform(), 3.0f, 1.0f).SetDelay(0.5f).OnComplete([&] { ++completed; });
    w.Frame(0.25);
    w.Rt.Destroy(doomed); // at the end of this frame; the tween still writes until then
    w.Rt.DestroyImmediate(gone);
    w.Frame(0.25);
    // The deferred destruction falls at the end of the frame above, after the tweens were updated,
    // so the tween notices it only in the next update.
    EXPECT_TRUE(h.IsActive());
    w.Frame(0.25); // the target is gone now (ASan would flag any write to it)
    EXPECT_FALSE(h.IsActive());
    // Two more seconds pass both planned end times, delay included, so a completion that was only
    // postponed would be counted.
    w.Frames(8, 0.25);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(w.Tweens.ActiveTweenCount(), 0);
}

TEST(KillTest, ADestroyedTargetLeavesTheRestOfItsSequenceRunning) {
    // Collected garbage is destroyed when its flight time is over; the sequence's callback that
    // counts the garbage must still run even if the destruction lands a frame earlier.
    TweenWorld w;
    GameObject& piece = w.Rt.CreateObject("piece");
    Transform& collector = w.Make("collector");
    std::vector<std::string> events;
    SequenceHandle s =
        w.Tweens.CreateSequence()
            .Append(w.Tweens.DoMove(piece.GetTransform(), {0.0f, 1.0f, 0.0f}, 0.4f).OnComplete([&] {
                events.push_back("piece arrived");
            }))
            .Join(w.Tweens.DoScale(piece.GetTransform(), 0.2f, 0.4f))
            .Join(w.Tweens.DoMove(collector, {2.0f, 0.0f, 0.0f}, 0.4f))
            .AppendCallback([&] { events.push_back("counted"); })
            .OnComplete([&] { events.push_back("done"); });
    // The piece is destroyed at 0.2 s, halfway through its two tweens of 0.4 s.
    w.Frame(0.2);
    w.Rt.DestroyImmediate(piece);
    w.Frame(0.1);
    // At 0.3 s the sequence is still running: losing a target does not shorten the timeline, and
    // the callback keeps its place at 0.4 s.
    EXPECT_TRUE(s.IsActive());
    w.Frame(0.1);
    // The tween's own completion is missing, since its target never arrived, while the sequence's
    // callback and completion run as planned.
    EXPECT_EQ(events, (std::vector<std::string>{"counted", "done"}));
    EXPECT_EQ(collector.Position(), Vector3(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(w.Tweens.ActiveTweenCount(), 0);
}

TEST(KillTest, ATargetDestroyedByAnEarlierCallbackIsNotWritten) {
    TweenWorld w;
    GameObject& box = w.Rt.CreateObject("box");
    int ran = 0;
    // The callback and the move both sit at time 0, so the box is gone before the move reads its
    // start value. The transform is still valid here, while the sequence is being built.
    w.Tweens.CreateSequence()
        .AppendCallback([&] { w.Rt.DestroyImmediate(box); })
        .Append(w.Tweens.DoMove(box.GetTransform(), {1.0f, 0.0f, 0.0f}, 0.1f))
        .AppendCallback([&] { ++ran; });
    w.Frames(2, 0.25);
    // The sequence passes over the dead tween and runs the step behind it.
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(w.Tweens.ActiveSequenceCount(), 0);
}

TEST(KillTest, KillAllWithoutATargetEndsEverything) {
    TweenWorld w;
    Transform& t = w.Make("t");
    int ran = 0;
    w.Tweens.DoMove(t, {1.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] { ++ran; });
    w.Tweens.CreateSequence().Append(w.Tweens.DoScale(t, 2.0f, 1.0f)).OnComplete([&] { ++ran; });
    w.Tweens.CreateSequence().AppendInterval(1.0f).OnComplete([&] { ++ran; });
    // The count is one single tween plus two sequences; the scale inside the first sequence is not
    // counted on its own.
    EXPECT_EQ(w.Tweens.KillAll(), 3);
    w.Frames(8, 0.25);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(t.Position(), Vector3::Zero());
}

} // namespace
} // namespace TweenTest
