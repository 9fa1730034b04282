/*
 * Runs particle systems in fixed frames of 0.125 s and compares counts, positions and colours with
 * values worked out by hand. A shared helper makes a system that neither moves its particles nor
 * emits at a rate, so a test switches on just what it measures. The tests cover emission over
 * time, play control through a hierarchy, motion, changes over life, emitter shapes, seeding,
 * deactivation and the particle cap. Many of them rely on a particle spending the frame of its
 * birth at age zero and at its birth place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "tests/engine/anim/AnimTestSupport.h"

using namespace Engine::Anim;
using namespace AnimTest;
using Engine::Core::Quaternion;
using Engine::Core::Random;
using Engine::Core::ScopedRandomState;

namespace {

constexpr double Dt = 0.125; // exact in binary, so emission windows add up exactly

// Particles that stay where they are born and live long enough to be counted.
ParticleSystem& Still(GameObject& object, float lifetime = 10.0f) {
    // The component starts playing as soon as it is added, before the settings below are written.
    // They still count in full because no frame has run yet.
    auto& system = object.AddComponent<ParticleSystem>();
    system.Main.StartLifetime = lifetime;
    system.Main.StartSpeed = 0.0f;
    // A test that wants steady emission sets 8 per second, which makes exactly one particle per
    // 0.125 s frame. The others use bursts alone.
    system.Emission.RateOverTime = 0.0f;
    return system;
}

TEST(ParticleSystemTest, RateAndBurstsOverOneRound) {
    AnimWorld world;
    ParticleSystem& system = Still(world.Make("Fx"));
    system.Main.Duration = 1.0f;
    system.Main.Looping = false;
    system.Emission.RateOverTime = 8.0f;
    system.Emission.Bursts = {{0.0f, 5}, {0.5f, 3}};
    EXPECT_TRUE(system.IsPlaying()) << "PlayOnAwake plays when the component is enabled";

    // One per frame from the rate; 5 in the first frame, 3 in the frame whose window holds 0.5 s.
    const int expected[] = {6, 7, 8, 9, 13, 14, 15, 16, 16, 16};
    // Frame 1 gives 5 + 1 = 6. Frame 5 covers 0.5 to 0.625 s and gives 9 + 1 + 3 = 13. The round
    // ends with frame 8 at 5 + 3 + 8 = 16, and two further frames show that nothing is added. The
    // 10 s lifetime keeps deaths out of the count.
    for (int frame = 0; frame < 10; ++frame) {
        world.Frames(1, Dt);
        EXPECT_EQ(system.ParticleCount(), expected[frame]) << "frame " << frame + 1;
    }
    EXPECT_FALSE(system.IsEmitting()) << "a round without looping ends emission";
    EXPECT_TRUE(system.IsPlaying()) << "its particles still live";
    // Time halts at the duration, although ten frames make 1.25 s.
    EXPECT_FLOAT_EQ(system.Time(), 1.0f);
}

TEST(ParticleSystemTest, LoopingRoundsFireTheirBurstsAgain) {
    AnimWorld world;
    ParticleSystem& system = Still(world.Make("Fx"));
    // A round lasts four frames. Looping is not set here, so the test also relies on it being on
    // by default.
    system.Main.Duration = 0.5f;
    system.Emission.Bursts = {{0.0f, 2}, {0.25f, 1}};
    std::vector<int> counts;
    for (int frame = 0; frame < 9; ++frame) {
        world.Frames(1, Dt);
        counts.push_back(system.ParticleCount());
    }
    // Bursts land in frame 1 (+2) and frame 3 (+1), then again in frames 5 and 7 of the second
    // round and in frame 9, which opens the third: 2, 3, 5, 6, 8. A burst at time 0 belongs to the
    // new round and must fire once, not also at the end of the old one.
    EXPECT_EQ(counts, (std::vector<int>{2, 2, 3, 3, 5, 5, 6, 6, 8}));
    EXPECT_TRUE(system.IsEmitting());
}

TEST(ParticleSystemTest, StopLetsLiveParticlesFinishAndEmitsNoMore) {
    AnimWorld world;
    ParticleSystem& system = Still(world.Make("Spray"), 1.0f);
    system.Emission.RateOverTime = 8.0f;
    // Sixteen frames are twice a lifetime, so births and deaths have come into balance before
    // emission stops.
    world.Frames(16, Dt);
    ASSERT_EQ(system.ParticleCount(), 8) << "one born per frame, each living 8 frames";

    system.Stop();
    EXPECT_FALSE(system.IsEmitting());
    EXPECT_TRUE(system.IsPlaying());
    // IsEmitting turns false at once, but IsPlaying stays true until the count reaches zero.
    for (int left = 7; left >= 0; --left) {
        world.Frames(1, Dt);
        EXPECT_EQ(system.ParticleCount(), left) << "the oldest dies each frame, none is born";
    }
    EXPECT_FALSE(system.IsPlaying()) << "stopped once the last one is gone";

    // Play while finishing emits again and keeps what lives.
    world.Frames(1, Dt);
    system.Play();
    // Three frames at one particle each leave three alive when Stop and Play follow. The next
    // frame adds one, so the count of 4 below proves that restarting kept the old ones.
    world.Frames(3, Dt);
    system.Stop();
    system.Play();
    EXPECT_TRUE(system.IsEmitting());
    EXPECT_FLOAT_EQ(system.Time(), 0.0f) << "a new round";
    world.Frames(1, Dt);
    EXPECT_EQ(system.ParticleCount(), 4);

    system.Clear();
    EXPECT_EQ(system.ParticleCount(), 0);
    EXPECT_TRUE(system.IsPlaying()) << "clearing does not stop emission";
}

TEST(ParticleSystemTest, PlayStopAndClearReachChildSystems) {
    AnimWorld world;
    GameObject& root = world.Make("Root");
    GameObject& child = world.Make("Child", &root);
    GameObject& grandchild = world.Make("Grandchild", &child);
    GameObject& hidden = world.Make("Hidden", &root);
    // The lists of flags below follow this order: root, child, grandchild, hidden.
    ParticleSystem* systems[] = {&Still(root), &Still(child), &Still(grandchild), &Still(hidden)};
    for (ParticleSystem* s : systems) {
        s->Main.PlayOnAwake = false;
        s->Emission.RateOverTime = 8.0f;
        // The systems began to play when they were added, before PlayOnAwake was cleared, so each
        // has to be stopped by hand. Passing false limits the call to that system alone.
        s->Stop(false);
    }
    hidden.SetActive(false);
    auto playing = [&] {
        std::vector<bool> state;
        // IsEmitting is read instead of IsPlaying because a stopped system still counts as playing
        // while its particles live.
        for (ParticleSystem* s : systems)
            state.push_back(s->IsEmitting());
        return state;
    };

    // Without an argument the call reaches the whole subtree, the grandchild two levels down
    // included.
    systems[0]->Play();
    EXPECT_EQ(playing(), (std::vector<bool>{true, true, true, false})) << "inactive systems are not played";
    world.Frames(2, Dt);
    EXPECT_EQ(systems[2]->ParticleCount(), 2);

    systems[0]->Stop(false);
    EXPECT_EQ(playing(), (std::vector<bool>{false, true, true, false}));
    // Stopping the child also stops the grandchild below it. The root was already stopped on its
    // own.
    systems[1]->Stop();
    EXPECT_EQ(playing(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(systems[2]->ParticleCount(), 2) << "stopping keeps the particles";

    systems[0]->Clear();
    for (ParticleSystem* s : systems)
        EXPECT_EQ(s->ParticleCount(), 0);

    systems[1]->Play(false);
    EXPECT_EQ(playing(), (std::vector<bool>{false, true, false, false}));
}

TEST(ParticleSystemTest, MotionFollowsVelocityAndGravity) {
    AnimWorld world;
    GameObject& emitter = world.Make("Jet");
    emitter.GetTransform().SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 90, 0)); // +z turns to +x
    ParticleSystem& system = Still(emitter);
    system.Main.Space = SimulationSpace::World;
    system.Main.StartSpeed = 2.0f;
    system.Main.GravityModifier = 0.5f;
    // A box of no size gives birth exactly at the emitter and still sends particles along its
    // forward axis, so start position and direction are both known.
    system.Shape = {.Kind = EmitterShape::Box, .BoxSize = {0, 0, 0}};
    system.Emission.Bursts = {{0.0f, 1}};
    // The burst fires in this frame, and the new particle has not moved by the end of it. The
    // steps counted below therefore begin with the next frame.
    world.Frames(1, Dt);
    ASSERT_EQ(system.ParticleCount(), 1);
    ExpectNear(system.Particles()[0].Position, {1, 2, 3});

    // Per step v += g dt, then p += v dt: after n steps p = p0 + v0 n dt + g dt² n(n+1)/2.
    const int n = 8;
    world.Frames(n, Dt);
    const float dt = static_cast<float>(Dt);
    const Vector3 g{0, -9.81f * 0.5f, 0};
    const Vector3 v0{2, 0, 0};
    const Particle& p = system.Particles()[0];
    // With n = 8 and dt = 0.125, x is 1 + 2 = 3 and y is 2 - 4.905 * 0.5625, about -0.759. Moving
    // before adding gravity, or using the exact g t²/2, would give a different y, far outside the
    // tolerance.
    ExpectNear(p.Position, Vector3{1, 2, 3} + v0 * (n * dt) + g * (dt * dt * n * (n + 1) / 2.0f), 1e-4f);
    ExpectNear(p.Velocity, v0 + g * (n * dt), 1e-4f);
    EXPECT_FLOAT_EQ(p.Age, n * dt);
}

TEST(ParticleSystemTest, LocalParticlesMoveWithTheEmitterWorldOnesStay) {
    AnimWorld world;
    GameObject& boat = world.Make("Boat");
    GameObject& wakeObject = world.Make("Wake", &boat);
    GameObject& sprayObject = world.Make("Spray", &boat);
    ParticleSystem& local = Still(wakeObject);
    ParticleSystem& global = Still(sprayObject);
    global.Main.Space = SimulationSpace::World;
    for (ParticleSystem* s : {&local, &global}) {
        s->Shape = {.Kind = EmitterShape::Point};
        s->Emission.Bursts = {{0.0f, 1}};
    }
    // Both particles must be born before the boat moves. A later birth would put the world-space
    // one at the new place as well.
    world.Frames(1, Dt);
    boat.GetTransform().SetPosition({5, 0, 0});
    world.Frames(1, Dt);
    // Particle positions are in simulation space, so they can be compared only after this matrix.
    // For the local system it follows the emitter, while the world-space particle keeps its place.
    auto worldPosition = [](const ParticleSystem& s) {
        return s.SimulationToWorld().MultiplyPoint3x4(s.Particles()[0].Position);
    };
    ExpectNear(worldPosition(local), {5, 0, 0});
    ExpectNear(worldPosition(global), {0, 0, 0});
}

TEST(ParticleSystemTest, SizeAndColourChangeLinearlyOverLife) {
    AnimWorld world;
    ParticleSystem& system = Still(world.Make("Puff"), 1.0f);
    system.Main.StartSize = 2.0f;
    system.Main.StartColor = {1.0f, 0.5f, 0.0f, 1.0f};
    // The factor multiplies StartSize: at age 0.25 of a 1 s life it is 0.75, so the size is 2 *
    // 0.75 = 1.5.
    system.SizeOverLife = {.Enabled = true, .Start = 1.0f, .End = 0.0f};
    system.ColorOverLife = {.Enabled = true, .Start = Color::White(), .End = {0.0f, 1.0f, 1.0f, 0.0f}};
    system.Emission.Bursts = {{0.0f, 1}};
    world.Frames(1, Dt);
    EXPECT_FLOAT_EQ(system.Particles()[0].Size, 2.0f);
    world.Frames(2, Dt); // age 0.25
    const Particle& p = system.Particles()[0];
    EXPECT_FLOAT_EQ(p.Size, 1.5f);
    // The tint at a quarter of life is (0.75, 1, 1, 0.75), multiplied channel by channel with the
    // start colour (1, 0.5, 0, 1). These fractions are exact in binary, which allows a strict
    // comparison.
    EXPECT_EQ(p.CurrentColor, (Color{0.75f, 0.5f, 0.0f, 0.75f}));
    // The start colour must stay untouched, since the current colour is worked out from it and
    // would otherwise fade a little more each step.
    EXPECT_EQ(p.StartColor, system.Main.StartColor);
}

// One emitter shape with the test its particles must pass. Fits is a plain function pointer, so
// its lambdas cannot capture and are handed the shape as an argument.
struct ShapeCase {
    const char* Name;
    ParticleShape Shape;
    // Checks one particle's position and unit direction.
    bool (*Fits)(const ParticleShape&, Vector3 position, Vector3 direction);
};

TEST(ParticleSystemTest, ShapesEmitInsideTheirVolumeAlongTheirDirections) {
    const ShapeCase cases[] = {
        {"point",
         {.Kind = EmitterShape::Point},
         [](const ParticleShape&, Vector3 p, Vector3) { return p.SqrMagnitude() == 0.0f; }},
        {"sphere",
         {.Kind = EmitterShape::Sphere, .Radius = 2.0f},
         [](const ParticleShape& s, Vector3 p, Vector3 d) {
             // Particles leave a sphere radially, so position and direction must point the same
             // way, within a tenth of a degree.
             return p.Magnitude() <= s.Radius + 1e-5f && Vector3::Angle(p, d) < 0.1f;
         }},
        {"sphere shell",
         {.Kind = EmitterShape::Sphere, .Radius = 2.0f, .EmitFromShell = true},
         [](const ParticleShape& s, Vector3 p, Vector3 d) {
             return std::fabs(p.Magnitude() - s.Radius) < 1e-4f && Vector3::Angle(p, d) < 0.1f;
         }},
        {"cone",
         {.Kind = EmitterShape::Cone, .Radius = 0.5f, .Angle = 30.0f},
         [](const ParticleShape& s, Vector3 p, Vector3 d) {
             // Cone particles start on a disc at z = 0 and lean outwards: the sideways part of the
             // direction never points against the offset from the axis, and the tilt stays within
             // Angle.
             return p.z == 0.0f && std::hypot(p.x, p.y) <= s.Radius + 1e-5f &&
                    Vector3::Angle(Vector3::Forward(), d) <= s.Angle + 0.01f && d.x * p.x >= 0.0f &&
                    d.y * p.y >= 0.0f;
         }},
        {"box",
         {.Kind = EmitterShape::Box, .BoxSize = {2, 4, 6}},
         [](const ParticleShape&, Vector3 p, Vector3 d) {
             // BoxSize holds full extents, so {2, 4, 6} reaches 1, 2 and 3 to either side of the
             // centre.
             return std::fabs(p.x) <= 1 && std::fabs(p.y) <= 2 && std::fabs(p.z) <= 3 &&
                    d == Vector3::Forward();
         }},
    };
    for (const ShapeCase& shape : cases) {
        AnimWorld world;
        ParticleSystem& system = Still(world.Make(shape.Name));
        // The helper leaves the speed at zero, but the direction is read from the velocity, so it
        // needs some length here.
        system.Main.StartSpeed = 1.0f;
        system.Shape = shape.Shape;
        system.Emission.Bursts = {{0.0f, 300}};
        // A single frame is enough and also necessary: the particles are still at their birth
        // places, so their positions describe the shape itself.
        world.Frames(1, Dt);
        ASSERT_EQ(system.ParticleCount(), 300) << shape.Name;
        int misfits = 0;
        float widest = 0.0f;
        for (const Particle& p : system.Particles()) {
            EXPECT_NEAR(p.Velocity.Magnitude(), 1.0f, 1e-4f) << shape.Name;
            misfits += shape.Fits(shape.Shape, p.Position, p.Velocity.Normalized()) ? 0 : 1;
            // Keeps the largest tilt seen. A cone that fired straight ahead would pass the limit
            // in Fits, so the spread gets its own check: beyond 20 of the 30 degrees.
            widest = std::max(widest, Vector3::Angle(Vector3::Forward(), p.Velocity));
        }
        EXPECT_EQ(misfits, 0) << shape.Name;
        if (shape.Shape.Kind == EmitterShape::Cone) {
            EXPECT_GT(widest, 20.0f) << "the spread reaches towards the rim angle";
        }
    }
}

TEST(ParticleSystemTest, SameGlobalSeedSameParticlesAndOneGlobalDraw) {
    auto run = [](std::uint32_t seed, std::uint32_t& nextGlobal) {
        // The global generator must be seeded before the component is added, because the system
        // takes its own seed from it.
        ScopedRandomState scoped(seed);
        AnimWorld world;
        ParticleSystem& system = world.Make("Fx").AddComponent<ParticleSystem>();
        system.Shape = {.Kind = EmitterShape::Sphere};
        system.Main.StartLifetime = {1.0f, 3.0f};
        system.Main.StartSpeed = {0.5f, 2.0f};
        // Forty frames are 5 s, longer than the longest lifetime of 3 s, so deaths are part of the
        // compared run as well.
        world.Frames(40, Dt);
        // Read while the run's seed is still in force. The value shows how far the global sequence
        // has advanced.
        nextGlobal = Random::NextUInt();
        std::vector<float> trace;
        for (const Particle& p : system.Particles()) {
            trace.insert(trace.end(), {p.Position.x, p.Position.y, p.Position.z, p.Lifetime});
        }
        return trace;
    };
    std::uint32_t afterA = 0, afterB = 0, afterC = 0;
    const std::vector<float> a = run(11, afterA);
    const std::vector<float> b = run(11, afterB);
    const std::vector<float> c = run(12, afterC);
    // Two empty traces would also be equal, so the comparison needs some particles to mean
    // anything.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);

    // The system took exactly one draw from the global generator (its seed).
    ScopedRandomState scoped(11);
    // Stands in for the system's single draw. If the system took more or fewer, the next value
    // would not match the one recorded in the run.
    Random::NextUInt();
    EXPECT_EQ(afterA, Random::NextUInt());
}

TEST(ParticleSystemTest, DeactivationClearsAndPlayOnAwakeResumes) {
    AnimWorld world;
    GameObject& ripples = world.Make("Ripples");
    ParticleSystem& system = Still(ripples);
    system.Emission.RateOverTime = 8.0f;
    world.Frames(4, Dt);
    ASSERT_EQ(system.ParticleCount(), 4);
    ripples.SetActive(false);
    EXPECT_EQ(system.ParticleCount(), 0);
    EXPECT_FALSE(system.IsPlaying());
    ripples.SetActive(true);
    EXPECT_TRUE(system.IsEmitting());
    world.Frames(2, Dt);
    // Two particles after two frames show that the count began again from zero.
    EXPECT_EQ(system.ParticleCount(), 2);

    // Changing the flag does not stop the running system; it takes effect at the next activation.
    system.Main.PlayOnAwake = false;
    ripples.SetActive(false);
    ripples.SetActive(true);
    EXPECT_FALSE(system.IsPlaying());
}

TEST(ParticleSystemTest, ThePoolCapsTheCount) {
    AnimWorld world;
    ParticleSystem& system = Still(world.Make("Fx"));
    // The burst of 80 alone exceeds the cap, and the steady rate then tries to add more to a full
    // pool.
    system.Main.MaxParticles = 50;
    system.Emission.Bursts = {{0.0f, 80}};
    system.Emission.RateOverTime = 8.0f;
    world.Frames(5, Dt);
    EXPECT_EQ(system.ParticleCount(), 50);

    ParticleSystem& none = Still(world.Make("Empty"));
    // A negative cap and a zero lifetime are set together. The system must cope with both and show
    // no particles.
    none.Main.MaxParticles = -5;
    none.Emission.Bursts = {{0.0f, 80}};
    none.Main.StartLifetime = 0.0f;
    world.Frames(2, Dt);
    EXPECT_EQ(none.ParticleCount(), 0);
}

} // namespace
