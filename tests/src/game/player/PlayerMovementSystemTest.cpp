/*
 * Checks how joystick input becomes movement, turning and particle effects of the player. The
 * fixture builds a player object with a nav agent and three effects, lets its view component fill
 * the PlayerComponent, and writes the joystick data by hand, so no pointer or joystick system
 * takes part. Frame sets the input, runs the movement system and then ticks the runtime, which
 * moves the agent with the velocity just set. Spray and dust follow the velocity of the frame
 * before, which is why several tests run two equal frames before they look.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Quaternion.h"
#include "engine/ecs/EcsSystems.h"
#include "engine/ecs/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavWalkable.h"
#include "engine/scene/Runtime.h"
#include "src/game/general/Components.h"
#include "src/game/general/PileConfig.h"
#include "src/game/joystick/JoystickData.h"
#include "src/game/player/PlayerMovementSystem.h"
#include "src/game/player/PlayerViewComponent.h"
#include "src/root_ecs/TimeService.h"
#include "src/view_hub/SceneView.h"

using namespace Modules::Quorvel;
using Engine::Anim::ParticleSystem;
using Engine::Core::Quaternion;
using Engine::Core::Vector2;
using Engine::Core::Vector3;
using Engine::Ecs::EcsSystems;
using Engine::Ecs::Entity;
using Engine::Ecs::World;

namespace {

// Serves both as the time service's delta and as the runtime's tick. Tests that lengthen
// time.DeltaTime change only the turning, while the agent still moves by this step.
constexpr float Dt = 1.0f / 60.0f;

// A player template on a large walkable tile, spawned by hand the way its view component is, and
// a world with the joystick's data and the movement system.
struct PlayerFixture : ::testing::Test {
    Engine::Scene::Runtime runtime;
    Engine::Nav::NavMesh nav{runtime};
    World world;
    EcsSystems systems{world};
    General::PileConfig config;
    Modules::RootEcs::TimeService time;
    Engine::Nav::NavAgent* agent = nullptr;
    Engine::Scene::Transform* body = nullptr;
    ParticleSystem* spray = nullptr;
    ParticleSystem* ripples = nullptr;
    ParticleSystem* dust = nullptr;
    Entity player;
    Entity joystick;

    ParticleSystem& Effect(const char* name, Engine::Scene::Transform& parent) {
        auto& object = runtime.CreateObject(name, &parent);
        object.SetActive(false); // set up before it wakes, as a document would
        auto& particles = object.AddComponent<ParticleSystem>();
        // Otherwise the effect would start by itself on activation, and the checks that it is not
        // emitting yet would fail.
        particles.Main.PlayOnAwake = false;
        object.SetActive(true);
        return particles;
    }

    void SetUp() override {
        runtime.CreateObject("Ground").AddComponent<Engine::Nav::NavWalkable>().Size = {40.0f, 40.0f};
        auto& root = runtime.CreateObject("Player");
        agent = &root.AddComponent<Engine::Nav::NavAgent>();
        // Keeps the agent from turning itself, so any rotation a test measures is the movement
        // system's work.
        agent->UpdateRotation = false;
        body = &runtime.CreateObject("Body", &root.GetTransform()).GetTransform();
        spray = &Effect("Spray", root.GetTransform());
        ripples = &Effect("Ripples", root.GetTransform());
        dust = &Effect("Dust", root.GetTransform());

        auto& view = root.AddComponent<Player::PlayerViewComponent>();
        view.Agent.Set(agent);
        view.Visuals.Set(body);
        view.WaterParticles.Set(spray);
        view.Ripples.Set(ripples);
        view.GroundParticles.Set(dust);
        player = world.NewEntity();
        auto& sceneView = player.Get<Modules::ViewHub::SceneView>();
        sceneView.SceneObject.Set(&root);
        sceneView.Transform.Set(&root.GetTransform());
        // Called by hand once the references and the scene view are set, because this is the call
        // that fills the PlayerComponent from them.
        view.EntityInit(player, world, true);

        joystick = world.NewEntity();
        joystick.Get<Joystick::JoystickData>();

        config.Speed = 5.0f;
        time.DeltaTime = Dt;
        systems.Add<Player::PlayerMovementSystem>();
        systems.Inject(&config);
        // Passed by pointer, so a test can change time.DeltaTime later and the next run uses the
        // new value.
        systems.Inject(&time);
        systems.Init();
    }
    void TearDown() override { systems.Destroy(); }

    // The systems run in Update; the agent moves after it, in the same frame.
    void Frame(Vector2 input) {
        joystick.Get<Joystick::JoystickData>().Input = input;
        systems.Run();
        runtime.Tick(Dt);
    }
    Vector3 Position() { return agent->GetTransform().Position(); }
};

// The default tolerance suits velocities and positions; the facing checks pass a looser one
// because a rotation adds more rounding.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST_F(PlayerFixture, ViewComponentFillsThePlayerComponent) {
    const auto& component = player.Get<General::PlayerComponent>();
    EXPECT_EQ(component.Agent.Get(), agent);
    EXPECT_EQ(component.Visuals.Get(), body);
    EXPECT_EQ(component.WaterParticles.Get(), spray);
    EXPECT_EQ(component.Ripples.Get(), ripples);
    EXPECT_EQ(component.GroundParticles.Get(), dust);
}

TEST_F(PlayerFixture, JoystickXDrivesWorldXAndYDrivesWorldZAtSpeed) {
    struct Case {
        Vector2 Input;
        Vector3 Velocity;
    };
    // Velocity is input times the speed of 5, with x going to x and y to z: (-0.5, 0.5) gives
    // (-2.5, 0, 2.5). The input is not normalised, so (1, 1) yields a speed of about 7.07.
    const Case cases[] = {
        {{1, 0}, {5, 0, 0}},   {{0, 1}, {0, 0, 5}}, {{-0.5f, 0.5f}, {-2.5f, 0, 2.5f}},
        {{0, -1}, {0, 0, -5}}, {{1, 1}, {5, 0, 5}}, // both snaps: the diagonal is longer than 1
    };
    // The cases share one player, so each velocity must replace the one before it at once, with no
    // ramp or blend between them.
    for (const Case& c : cases) {
        const Vector3 before = Position();
        Frame(c.Input);
        ExpectNear(agent->Velocity(), c.Velocity, "velocity");
        ExpectNear(Position() - before, c.Velocity * Dt, "moved in the frame");
    }
}

TEST_F(PlayerFixture, ReleaseStopsTheCharacterInTheSameFrameWithItsRotationKept) {
    // Each frame leaves 13/15 of the turn, so after ten about 21.5 of the 90 degrees remain. The
    // release thus falls in the middle of a turn, which must freeze there and not run on to its
    // target.
    for (int i = 0; i < 10; ++i)
        Frame({1, 0});
    const Quaternion turned = agent->GetTransform().Rotation();
    const Vector3 stopped = Position();
    Frame({0, 0});
    ExpectNear(agent->Velocity(), {0, 0, 0}, "velocity");
    ExpectNear(Position(), stopped, "no further move");
    EXPECT_LT(Quaternion::Angle(agent->GetTransform().Rotation(), turned), 1e-3f);
}

TEST_F(PlayerFixture, BodyTurnsTowardsTheDirectionOfTravelByEightDeltaTimesOfTheRest) {
    const Quaternion target = Quaternion::LookRotation({1, 0, 0});
    float remaining = Quaternion::Angle(agent->GetTransform().Rotation(), target);
    ASSERT_NEAR(remaining, 90.0f, 1e-3f);
    for (int i = 0; i < 5; ++i) {
        Frame({1, 0});
        const float now = Quaternion::Angle(agent->GetTransform().Rotation(), target);
        // The share turned per frame is 8 / 60, about 0.133, so the angle left goes from 90 to 78
        // and then to 67.6. The next frame starts from the measured angle, which keeps small
        // errors from adding up.
        EXPECT_NEAR(now, remaining * (1.0f - 8.0f * Dt), 0.05f) << "frame " << i;
        remaining = now;
    }
    // A long frame turns the whole way and no further.
    time.DeltaTime = 0.5f;
    // 8 x 0.5 is 4, far more than the whole turn; the share has to stop at 1 or the body would
    // swing past its target.
    Frame({1, 0});
    EXPECT_LT(Quaternion::Angle(agent->GetTransform().Rotation(), target), 0.05f);
}

TEST_F(PlayerFixture, BodyEndsFacingTheWorldDirectionOfTheJoystick) {
    // Checked on the body's own axes, not against a rotation built the way the system builds it.
    auto forward = [&] { return agent->GetTransform().Rotation() * Vector3::Forward(); };
    float remaining = Vector3::Angle(forward(), {1, 0, 0});
    ASSERT_NEAR(remaining, 90.0f, 1e-3f);
    for (int i = 0; i < 3; ++i) {
        Frame({1, 0});
        const float now = Vector3::Angle(forward(), {1, 0, 0});
        EXPECT_NEAR(now, remaining * (1.0f - 8.0f * Dt), 0.05f) << "frame " << i;
        remaining = now;
    }
    struct Case {
        Vector2 Input;
        Vector3 Facing; // joystick x is world x, joystick y world z
    };
    // Each input has length 1, so it equals the expected facing as it stands. The cases run one
    // after another, each turning from the facing the last one left.
    const Case cases[] = {
        {{1, 0}, {1, 0, 0}}, {{0, 1}, {0, 0, 1}}, {{-1, 0}, {-1, 0, 0}}, {{0.6f, -0.8f}, {0.6f, 0, -0.8f}}};
    time.DeltaTime = 0.5f; // a long frame turns the whole way
    for (const Case& c : cases) {
        Frame(c.Input);
        const std::string what = "input " + std::to_string(c.Input.x) + ", " + std::to_string(c.Input.y);
        ExpectNear(forward(), c.Facing, what + ": forward", 1e-3f);
        // Turning must happen around the vertical axis only; a tilt could leave the forward check
        // intact and would show here.
        ExpectNear(agent->GetTransform().Rotation() * Vector3::Up(), {0, 1, 0}, what + ": upright", 1e-3f);
    }
}

// Ripples are switched through their object's active state and depend only on GroundedTag, so they
// change in the same frame. Spray and dust are switched through emission and also need a moving
// agent, so they lag one frame behind the input.
TEST_F(PlayerFixture, EffectsFollowTheSurfaceAndTheLastFramesVelocity) {
    Frame({0, 0}); // afloat, still
    EXPECT_TRUE(ripples->GetGameObject().ActiveSelf());
    EXPECT_FALSE(spray->IsEmitting());
    EXPECT_FALSE(dust->IsEmitting());

    Frame({1, 0}); // the velocity is set now; the spray starts with the next frame
    EXPECT_FALSE(spray->IsEmitting());
    Frame({1, 0});
    EXPECT_TRUE(spray->IsEmitting());
    EXPECT_FALSE(dust->IsEmitting());

    player.Get<General::GroundedTag>(); // reached ground while moving
    Frame({1, 0});
    EXPECT_FALSE(ripples->GetGameObject().ActiveSelf());
    EXPECT_FALSE(spray->IsEmitting());
    EXPECT_TRUE(dust->IsEmitting());

    Frame({0, 0}); // released: the dust still plays, from the last frame's velocity
    EXPECT_TRUE(dust->IsEmitting());
    Frame({0, 0});
    EXPECT_FALSE(dust->IsEmitting());

    player.Del<General::GroundedTag>(); // back on the water
    // The agent is already at rest, so returning to the water brings back the ripples but no
    // spray.
    Frame({0, 0});
    EXPECT_TRUE(ripples->GetGameObject().ActiveSelf());
    EXPECT_FALSE(spray->IsEmitting());
}

TEST_F(PlayerFixture, ChildEffectsPlayAndStopWithTheirParent) {
    // The PlayerComponent knows nothing of this child, so it can only start and stop through its
    // parent.
    auto& childSpray = Effect("Drops", spray->GetTransform());
    Frame({1, 0});
    Frame({1, 0});
    EXPECT_TRUE(childSpray.IsEmitting());
    Frame({0, 0});
    Frame({0, 0});
    EXPECT_FALSE(childSpray.IsEmitting());
}

TEST_F(PlayerFixture, WithoutAJoystickOnlyTheEffectsUpdateAndWithoutAPlayerNothingHappens) {
    joystick.Destroy();
    // With no joystick data nothing writes a velocity, so it is set by hand to give the effects
    // something to react to.
    agent->SetVelocity({1, 0, 0});
    runtime.Tick(Dt);
    systems.Run();
    EXPECT_TRUE(spray->IsEmitting());

    player.Destroy(); // its scene object goes at the end of the frame
    runtime.Tick(Dt);
    systems.Run(); // nothing to do
    EXPECT_EQ(world.GetFilter<Engine::Ecs::Inc<General::PlayerComponent>>().Count(), 0);
}

TEST_F(PlayerFixture, MissingPartsAreSkipped) {
    auto& component = player.Get<General::PlayerComponent>();
    component.Ripples.Reset();
    component.WaterParticles.Reset();
    component.Agent.Reset();
    // Two frames are needed for the check to mean something, since spray would not start in the
    // first frame even with all parts present.
    Frame({1, 0});
    Frame({1, 0});
    // The effect object still exists and only the reference to it was cleared, so it must stay
    // silent.
    EXPECT_FALSE(spray->IsEmitting());
    ExpectNear(Position(), {0, 0, 0}, "an agentless player stays");
}

} // namespace
