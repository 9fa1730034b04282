// Steady-state frames of animators and particle systems must not touch the heap.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "tests/support/AllocationCounter.h"
#include "tests/engine/anim/AnimTestSupport.h"

using namespace Engine::Anim;
using namespace AnimTest;

namespace {

TEST(AnimAllocationTest, SteadyFramesAllocateNothing) {
    AnimWorld world;
    GameObject& boat = world.Make("Boat");
    GameObject& flag = world.Make("Flag", &boat);
    AnimatorController wave{
        .Triggers = {"Hit"},
        .Layers = {{.States = {{.Name = "Bob",
                                .Duration = 0.7f,
                                .Loop = true,
                                .Tracks = {{.Path = "Flag",
                                            .Property = TrackProperty::LocalRotation,
                                            .Keys = {{0.0f, {0, 0, -10}},
                                                     {0.35f, {0, 0, 10}},
                                                     {0.7f, {0, 0, -10}}}},
                                           {.Path = "Flag",
                                            .Property = TrackProperty::Rgba,
                                            .Keys = {{0.0f, {1, 1, 1, 1}}, {0.7f, {1, 0, 0, 1}}}}}},
                               {.Name = "Shake", .Duration = 0.2f}},
                    .Transitions = {{.FromAnyState = true, .To = "Shake", .Trigger = "Hit"},
                                    {.From = "Shake", .To = "Bob", .HasExitTime = true}}}},
    };
    // "Hit" takes "Bob" to "Shake" from any state. At 0.2 s, "Shake" lasts 12 frames of 1/60 s and
    // then exits to "Bob", well before the next hit 30 frames later, so both transitions run again
    // and again.
    Animator& animator = boat.AddComponent<Animator>(wave);
    ParticleSystem& spray = boat.AddComponent<ParticleSystem>();
    spray.Main.StartLifetime = {0.3f, 0.6f};
    spray.Emission.RateOverTime = 200.0f;
    spray.Emission.Bursts = {{0.0f, 30}};
    spray.Main.Duration = 1.0f;
    ParticleSystem& dust = flag.AddComponent<ParticleSystem>();
    dust.Shape = {.Kind = EmitterShape::Sphere};

    auto frame = [&](int i) {
        if (i % 30 == 0) {
            animator.SetTrigger("Hit");
        }
        // Play is called for 25 frames and Stop for the next 25, so starting, emitting and
        // stopping all fall inside the measured stretch.
        if (i % 50 < 25) {
            spray.Play(); // every frame, as movement systems do
        } else {
            spray.Stop();
        }
        world.Rt.Tick(1.0 / 60.0);
    };
    // The first 120 frames (2 s) cover four hits and two whole play and stop rounds, so buffers
    // that grow on first use have grown before the baseline is read.
    for (int i = 0; i < 120; ++i)
        frame(i);

    // Only the difference between two readings counts, because building the world and the warm-up
    // have allocated already. The 360 measured frames take in twelve more hits, from frame 120 to
    // frame 450.
    const long before = Quorvel::Testing::AllocationCount();
    for (int i = 120; i < 480; ++i)
        frame(i);
    EXPECT_EQ(Quorvel::Testing::AllocationCount() - before, 0);
    // Nothing in the test calls Play on this system. Live particles show that it was running, so a
    // count of zero does not come from idle components.
    EXPECT_GT(dust.ParticleCount(), 0);
}

} // namespace
