// Single tweens on transforms, frame by frame at a fixed dt, against the easing and jump formulas.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace TweenTest {
namespace {

// Runs single tweens through a real runtime and compares the transforms with closed-form
// expectations. A typical test makes a transform in a fresh TweenWorld, starts a tween from the
// engine, sets its options on the returned handle, then ticks frames and reads the transform back.
// Expected values are worked out from the elapsed time of the frame, not from the previous
// reading, so drift over many frames would show. Intermediate values are compared with a
// tolerance, while end positions and scales are mostly compared exactly, which requires the tween
// to land on its target value.
constexpr double Dt = 0.05;

// One curve to run. With SetExplicitly false the tween keeps the ease it was created with, so
// Curve then names the expected default, which is how OutQuad is pinned as the default.
struct EaseCase {
    Ease Curve;
    bool SetExplicitly;
};

// Move, local move and scale follow lerp(start, end, ease(t / duration)) at every frame.
TEST(TweenTest, PositionsAndScalesFollowTheEaseAtEveryFrame) {
    const EaseCase cases[] = {{Ease::OutQuad, false},  {Ease::Linear, true},   {Ease::InQuad, true},
                              {Ease::InOutQuad, true}, {Ease::OutCubic, true}, {Ease::InOutSine, true},
                              {Ease::OutBack, true}};
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(EaseName(c.Curve));
        TweenWorld w;
        // Under a moved, scaled parent world and local values differ.
        Transform& parent = w.Make("parent", {10.0f, 0.0f, 0.0f});
        parent.SetLocalScale({2.0f, 2.0f, 2.0f});
        Transform& mover = w.Make("mover", {1.0f, 1.0f, 1.0f}, &parent); // world (12, 2, 2)
        Transform& local = w.Make("local", {0.0f, 0.0f, 0.0f}, &parent);
        Transform& scaled = w.Make("scaled");
        // Shares x and y with the mover's world start, so only z travels, from 2 to 10. Under the
        // parent's scale of 2 that is local z from 1 to 5, so mixing up world and local space
        // would fail.
        const Vector3 worldEnd{12.0f, 2.0f, 10.0f};
        const Vector3 localEnd{-4.0f, 0.0f, 2.0f};
        const Vector3 scaleEnd{3.0f, 0.5f, 1.0f};
        TweenHandle a = w.Tweens.DoMove(mover, worldEnd, 1.0f);
        TweenHandle b = w.Tweens.DoLocalMove(local, localEnd, 1.0f);
        TweenHandle s = w.Tweens.DoScale(scaled, scaleEnd, 1.0f);
        if (c.SetExplicitly) {
            a.SetEase(c.Curve);
            b.SetEase(c.Curve);
            s.SetEase(c.Curve);
        }
        // 20 frames of 0.05 s make exactly the 1 s duration, so the last pass samples the end of
        // the curve.
        for (int frame = 1; frame <= 20; ++frame) {
            w.Frame(Dt);
            const float e = Evaluate(c.Curve, static_cast<float>(frame * Dt));
            SCOPED_TRACE(frame);
            // The lerp has to be unclamped because OutBack goes past 1 before it settles; a
            // clamped one would cut off the overshoot.
            ExpectNear(mover.Position(), Vector3::LerpUnclamped({12.0f, 2.0f, 2.0f}, worldEnd, e));
            ExpectNear(local.LocalPosition(), Vector3::LerpUnclamped({}, localEnd, e));
            ExpectNear(scaled.LocalScale(), Vector3::LerpUnclamped(Vector3::One(), scaleEnd, e));
        }
        // Exact comparison: the final frame must leave the target itself, not a value that is
        // merely close to it.
        EXPECT_EQ(mover.Position(), worldEnd);
        EXPECT_EQ(local.LocalPosition(), localEnd);
        EXPECT_EQ(scaled.LocalScale(), scaleEnd);
        EXPECT_FALSE(a.IsActive());
        EXPECT_FALSE(s.IsActive());
    }
}

TEST(TweenTest, FrameLoopAdvancesTweensOnScaledTime) {
    TweenWorld w;
    Transform& t = w.Make("t");
    w.Tweens.DoMove(t, {10.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    // Time scale 0.5 halves each 0.1 s frame, so four frames advance the tween 0.2 s of its 1 s
    // and x reaches 2 of 10. Scale 0 afterwards must freeze it there.
    w.Rt.GetClock().SetTimeScale(0.5f);
    w.Frames(4, 0.1); // 0.2 s of game time
    EXPECT_NEAR(t.Position().x, 2.0f, 1e-4f);
    w.Rt.GetClock().SetTimeScale(0.0f);
    w.Frames(4, 0.1);
    EXPECT_NEAR(t.Position().x, 2.0f, 1e-4f);
}

// Jump path: P(s) = lerp(a, b, s) + up * power * 4u(1 - u), u = fract(n s), s = ease(t / d).
float Hop(float power, int jumps, float s) {
    // Counts hops travelled: with 3 jumps and s = 0.5 this is 1.5, so u is 0.5 and the height is 4
    // * power * 0.25 = power.
    const float along = jumps * s;
    // Rounding at a landing does no harm: u may come out as 0 or just under 1, and the parabola is
    // about zero at both.
    const float u = along - std::floor(along);
    return 4.0f * power * u * (1.0f - u);
}

TEST(TweenTest, JumpFollowsItsPathWithApexAtPowerAndEndsOnTheTarget) {
    struct JumpCase {
        int Jumps;
        Ease Curve;
    };
    for (const JumpCase c :
         {JumpCase{1, Ease::Linear}, JumpCase{3, Ease::Linear}, JumpCase{1, Ease::OutQuad}}) {
        SCOPED_TRACE(c.Jumps);
        SCOPED_TRACE(EaseName(c.Curve));
        TweenWorld w;
        Transform& block = w.Make("block", {0.0f, 1.0f, 0.0f});
        const Vector3 end{8.0f, 3.0f, -4.0f};
        // 0.6 s is 12 frames of Dt, matching the loop below.
        w.Tweens.DoJump(block, end, 5.0f, c.Jumps, 0.6f).SetEase(c.Curve);
        float highest = 0.0f;
        for (int frame = 1; frame <= 12; ++frame) {
            w.Frame(Dt);
            // The ease is applied before the path is split into hops, so it shapes the travel
            // along the line and the timing of the hops together.
            const float s = Evaluate(c.Curve, static_cast<float>(frame * Dt / 0.6));
            const Vector3 line = Vector3::LerpUnclamped({0.0f, 1.0f, 0.0f}, end, s);
            ExpectNear(block.Position(), line + Vector3{0.0f, Hop(5.0f, c.Jumps, s), 0.0f});
            // Height is measured from the sloping line, not from the ground, because the target
            // lies 2 units above the start.
            highest = std::max(highest, block.Position().y - line.y);
        }
        EXPECT_EQ(block.Position(), end);
        // Only an upper bound, since frames at this step need not fall on an apex. The exact apex
        // is checked by the second part below.
        EXPECT_LE(highest, 5.0f + 1e-4f);
    }
    // Apex and landing of each hop, sampled exactly at their times (linear, 2 hops over 1 s).
    TweenWorld w;
    Transform& ball = w.Make("ball");
    w.Tweens.DoJump(ball, {4.0f, 0.0f, 0.0f}, 2.0f, 2, 1.0f).SetEase(Ease::Linear);
    const Vector3 expected[] = {
        {1.0f, 2.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {3.0f, 2.0f, 0.0f}, {4.0f, 0.0f, 0.0f}};
    for (const Vector3& point : expected) {
        w.Frame(0.25);
        ExpectNear(ball.Position(), point);
    }
}

TEST(TweenTest, LocalJumpRisesAlongTheParentsUpAxis) {
    TweenWorld w;
    Transform& parent = w.Make("parent", {0.0f, 0.0f, 5.0f});
    parent.SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, 90.0f)); // local up is world -x
    Transform& block = w.Make("block", {}, &parent);
    w.Tweens.DoLocalJump(block, {0.0f, 0.0f, 2.0f}, 5.0f, 1, 1.0f).SetEase(Ease::Linear);
    // Half of the 1 s jump: local z is 1 and the single hop is at its apex of 5. The parent turns
    // that local rise into world x = -5, and its own z of 5 gives world z = 6.
    w.Frames(2, 0.25);
    ExpectNear(block.LocalPosition(), {0.0f, 5.0f, 1.0f});
    ExpectNear(block.Position(), {-5.0f, 0.0f, 6.0f});
    w.Frames(2, 0.25);
    EXPECT_EQ(block.LocalPosition(), Vector3(0.0f, 0.0f, 2.0f));
}

TEST(TweenTest, JumpWithoutHopsIsRaisedToOneHopWithAWarning) {
    TweenWorld w;
    Transform& t = w.Make("t");
    // Must exist before DoJump, as the warning is expected from that call and not from a later
    // frame.
    Engine::Core::ScopedLogCapture log;
    w.Tweens.DoJump(t, {2.0f, 0.0f, 0.0f}, 1.0f, 0, 1.0f).SetEase(Ease::Linear);
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Warning, "at least 1 hop"));
    // At half time one hop is at its apex, so y equals the power of 1. With zero hops y would have
    // stayed 0.
    w.Frames(2, 0.25);
    ExpectNear(t.Position(), {1.0f, 1.0f, 0.0f});
}

TEST(TweenTest, LocalRotateTakesTheShortWayOrTheFullAngle) {
    TweenWorld w;
    Transform& full = w.Make("full");
    Transform& fullNoop = w.Make("fullNoop");
    Transform& shortest = w.Make("shortest");
    Transform& shortNoop = w.Make("shortNoop");
    w.Tweens.DoLocalRotate(full, {0.0f, 360.0f, 0.0f}, 1.0f, RotateMode::FullAngle).SetEase(Ease::Linear);
    w.Tweens.DoLocalRotate(shortNoop, {0.0f, 360.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    w.Tweens.DoLocalRotate(shortest, {0.0f, 270.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    // This one does turn, despite its name. With several axes involved and y beyond 180 degrees,
    // interpolating straight between the two orientations would take a different path from scaling
    // each angle.
    w.Tweens.DoLocalRotate(fullNoop, {30.0f, 184.0f, 90.0f}, 1.0f, RotateMode::FullAngle)
        .SetEase(Ease::Linear);
    // The quarters in between matter: at the end 0 and 360 degrees are the same orientation, so
    // the last sample alone could not tell a full turn from no movement.
    for (int quarter = 1; quarter <= 4; ++quarter) {
        w.Frame(0.25);
        SCOPED_TRACE(quarter);
        const float t = 0.25f * static_cast<float>(quarter);
        // 0 -> 360 in full-angle mode turns once round; the short way does not move.
        EXPECT_LT(AngleBetween(full.LocalRotation(), Quaternion::Euler(0.0f, 360.0f * t, 0.0f)), 0.01f);
        EXPECT_LT(AngleBetween(shortNoop.LocalRotation(), Quaternion::Identity()), 0.01f);
        // 0 -> 270 the short way is -90 degrees.
        EXPECT_LT(AngleBetween(shortest.LocalRotation(), Quaternion::Euler(0.0f, -90.0f * t, 0.0f)), 0.01f);
        // Each Euler angle linearly, as the unloading blocks tumble.
        EXPECT_LT(AngleBetween(fullNoop.LocalRotation(), Quaternion::Euler(30.0f * t, 184.0f * t, 90.0f * t)),
                  0.01f);
    }
}

TEST(TweenTest, FullAngleStartsFromTheCurrentEulerAngles) {
    TweenWorld w;
    Transform& t = w.Make("t");
    t.SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    // 450 and 90 degrees are the same orientation, so the short way would not move at all, and a
    // start from 0 would give 225 at half time instead of 270.
    w.Tweens.DoLocalRotate(t, {0.0f, 450.0f, 0.0f}, 1.0f, RotateMode::FullAngle).SetEase(Ease::Linear);
    w.Frames(2, 0.25); // halfway between 90 and 450
    EXPECT_LT(AngleBetween(t.LocalRotation(), Quaternion::Euler(0.0f, 270.0f, 0.0f)), 0.01f);
}

TEST(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    TweenWorld w;
    Transform& t = w.Make("t");
    // The whole run takes 1.5 s, six frames of 0.25 s: two for the delay and four for the move.
    TweenHandle h = w.Tweens.DoMove(t, {10.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    w.Frame(0.25);
    EXPECT_EQ(t.Position(), Vector3::Zero());
    t.SetPosition({4.0f, 0.0f, 0.0f}); // moved during the delay: the tween starts from here
    w.Frame(0.25);
    w.Frames(2, 0.25);
    EXPECT_TRUE(h.IsActive());
    // Half of the way from 4 to 10. A start value captured when the tween was created would give 5
    // here.
    ExpectNear(t.Position(), {7.0f, 0.0f, 0.0f});
    w.Frames(2, 0.25);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(t.Position(), Vector3(10.0f, 0.0f, 0.0f));
}

TEST(TweenTest, FromIsWrittenAtOnceAndTheTweenRunsFromItToTheEnd) {
    // The vibration button's pop: scale to 1 over 0.2 s from 1.1, default ease.
    TweenWorld w;
    Transform& button = w.Make("button");
    w.Tweens.DoScale(button, 1.0f, 0.2f).From(1.1f);
    // No frame has run yet, so From itself must have written the scale.
    ExpectNear(button.LocalScale(), {1.1f, 1.1f, 1.1f});
    w.Frame(0.1);
    // 0.1 s of 0.2 s is t = 0.5, where OutQuad gives 0.75, so the expected scale is 1.1 - 0.1 *
    // 0.75 = 1.025.
    const float e = Evaluate(Ease::OutQuad, 0.5f);
    const float expected = 1.1f + (1.0f - 1.1f) * e;
    ExpectNear(button.LocalScale(), {expected, expected, expected});
    // Tapping again restarts the pop from 1.1.
    w.Tweens.KillAll(button);
    w.Tweens.DoScale(button, 1.0f, 0.2f).From(1.1f);
    ExpectNear(button.LocalScale(), {1.1f, 1.1f, 1.1f});
    w.Frames(2, 0.1);
    EXPECT_EQ(button.LocalScale(), Vector3::One());

    // From on rotations takes Euler degrees; on moves a position.
    Transform& spinner = w.Make("spinner");
    w.Tweens.DoLocalRotate(spinner, {0.0f, 0.0f, 0.0f}, 1.0f).From({0.0f, 90.0f, 0.0f}).SetEase(Ease::Linear);
    EXPECT_LT(AngleBetween(spinner.LocalRotation(), Quaternion::Euler(0.0f, 90.0f, 0.0f)), 0.01f);
    // Half of the 1 s turn from 90 back to 0 degrees leaves 45.
    w.Frames(2, 0.25);
    EXPECT_LT(AngleBetween(spinner.LocalRotation(), Quaternion::Euler(0.0f, 45.0f, 0.0f)), 0.01f);
}

TEST(TweenTest, OnCompleteRunsOnceAfterTheEndValueIsWritten) {
    TweenWorld w;
    Transform& t = w.Make("t");
    std::vector<Vector3> seen;
    // The callback reads the transform when it is called, so a completion raised before the final
    // write would record an earlier position.
    w.Tweens.DoMove(t, {3.0f, 0.0f, 0.0f}, 0.3f).OnComplete([&] { seen.push_back(t.Position()); });
    // Runs 1 s for a 0.3 s tween, leaving frames after the end in which a repeated callback would
    // be caught.
    w.Frames(10, 0.1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], Vector3(3.0f, 0.0f, 0.0f));
}

TEST(TweenTest, ZeroAndBadDurationsEndAtTheFirstUpdate) {
    TweenWorld w;
    Transform& a = w.Make("a");
    Transform& b = w.Make("b");
    int completed = 0;
    w.Tweens.DoMove(a, {1.0f, 0.0f, 0.0f}, 0.0f).OnComplete([&] { ++completed; });
    {
        Engine::Core::ScopedLogCapture log;
        w.Tweens.DoMove(b, {1.0f, 0.0f, 0.0f}, std::nanf("")).OnComplete([&] { ++completed; });
        w.Tweens.DoScale(b, 2.0f, -1.0f);
        // One warning for the NaN duration and one for the negative one. The zero-duration tween
        // was created before the capture began, so it is not covered by this count.
        EXPECT_EQ(log.Count(Engine::Core::LogLevel::Warning), 2u);
    }
    EXPECT_EQ(a.Position(), Vector3::Zero()); // not before the update
    // A frame of zero length is enough: these tweens need an update, not elapsed time.
    w.Frame(0.0);
    // Two, because the scale tween has no callback; its completion is seen from the scale of b
    // below.
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(a.Position(), Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(b.LocalScale(), Vector3(2.0f, 2.0f, 2.0f));
}

TEST(TweenTest, PausedTweensHoldTheirPlace) {
    TweenWorld w;
    Transform& t = w.Make("t");
    TweenHandle h = w.Tweens.DoMove(t, {4.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    w.Frame(0.25);
    h.Pause();
    EXPECT_TRUE(h.IsActive());
    EXPECT_FALSE(h.IsPlaying());
    // A full second passes while paused, enough to finish the tween if pausing did not hold its
    // time.
    w.Frames(4, 0.25);
    ExpectNear(t.Position(), {1.0f, 0.0f, 0.0f});
    h.Play();
    EXPECT_TRUE(h.IsPlaying());
    // Resumes at 0.25 s, so another quarter brings x to 2; the paused second must not be caught
    // up.
    w.Frame(0.25);
    ExpectNear(t.Position(), {2.0f, 0.0f, 0.0f});
}

TEST(TweenTest, EngineIsFoundThroughTheRuntimeAndASecondOneIsRefused) {
    // A bare Runtime is used because TweenWorld brings its own engine, which would already be
    // registered.
    Runtime rt;
    EXPECT_EQ(TweenEngine::Find(rt), nullptr);
    {
        TweenEngine first(rt);
        EXPECT_EQ(TweenEngine::Find(rt), &first);
        Engine::Core::ScopedLogCapture log;
        TweenEngine second(rt);
        EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "already has a TweenEngine"));
        EXPECT_EQ(TweenEngine::Find(rt), &first);
        // Only the registered engine is advanced by the frame loop.
        Transform& t = rt.CreateObject("t").GetTransform();
        Transform& u = rt.CreateObject("u").GetTransform();
        first.DoMove(t, {1.0f, 0.0f, 0.0f}, 0.0f);
        // The refused engine still accepts a tween. Its zero duration would end at the first
        // update, so u staying at the origin shows that the tick never reached it.
        second.DoMove(u, {1.0f, 0.0f, 0.0f}, 0.0f);
        rt.Tick(0.1);
        EXPECT_EQ(t.Position(), Vector3(1.0f, 0.0f, 0.0f));
        EXPECT_EQ(u.Position(), Vector3::Zero());
    }
    EXPECT_EQ(TweenEngine::Find(rt), nullptr);
    rt.Tick(0.1); // the destroyed engine is no longer called
}

} // namespace
} // namespace TweenTest
