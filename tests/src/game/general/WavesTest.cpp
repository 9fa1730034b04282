/*
 * Checks the wave heights that move floating garbage and the vertical motion of character bodies.
 * Build creates the system from a wave config, and Frame advances the clock and runs it, so
 * expected values can be computed from time.Time. Garbage is put straight onto the wave surface,
 * while bodies approach a fixed water or ground height at limited speed. The expected heights are
 * worked out here from the noise function, and one test compares them with the renderer's own
 * formula.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Noise.h"
#include "engine/ecs/Ecs.h"
#include "engine/render/Water.h"
#include "engine/scene/Runtime.h"
#include "src/game/general/Components.h"
#include "src/game/general/GameConfig.h"
#include "src/game/general/WavesConfig.h"
#include "src/game/general/WavesSystem.h"
#include "src/physics_bridge/ContactComponents.h"
#include "src/root_ecs/TimeService.h"
#include "src/view_hub/SceneView.h"

namespace {

using Engine::Core::PerlinNoise;
using Engine::Core::Vector3;
using Engine::Ecs::Entity;
using namespace Modules::Quorvel::General;

constexpr float TwoPi = 2.0f * 3.1415927f;

struct WavesTest : ::testing::Test {
    Engine::Scene::Runtime runtime;
    Engine::Ecs::World world;
    GameConfig gameConfig;
    Modules::RootEcs::TimeService time;
    std::unique_ptr<Engine::Ecs::EcsSystems> systems;
    // Points into `systems`, which owns the instance; calling Build again would replace both.
    WavesSystem* waves = nullptr;

    void Build(const WavesConfig& config) {
        systems = std::make_unique<Engine::Ecs::EcsSystems>(world);
        waves = &systems->Add<WavesSystem>(config);
        // Both are injected by address, so a test can change gameConfig or the clock after Build
        // and the next run sees it.
        systems->Inject(&gameConfig).Inject(&time);
        systems->Init();
    }
    void TearDown() override {
        // A test that fails before Build leaves this null.
        if (systems) systems->Destroy();
    }
    void Frame(float dt) {
        // The clock moves before the run, so after Frame returns, time.Time is the moment the
        // system used.
        time.DeltaTime = dt;
        time.Time += dt;
        systems->Run();
    }

    Engine::Scene::Transform& FloatingPiece(Vector3 position) {
        Engine::Scene::GameObject& object = runtime.CreateObject("Piece");
        object.GetTransform().SetPosition(position);
        const Entity e = world.NewEntity();
        // Visuals and the view share one transform here, so the returned reference shows the
        // movement whichever of them the system writes to.
        e.Get<Garbage>().Visuals = &object.GetTransform();
        auto& view = e.Get<Modules::ViewHub::SceneView>();
        view.SceneObject = &object;
        view.Transform = &object.GetTransform();
        return object.GetTransform();
    }
    // A character with its body as a child at `bodyPosition`; T is PlayerComponent or Bot.
    template <class T>
    Engine::Scene::Transform& Character(Vector3 bodyPosition, bool grounded, Entity* out = nullptr) {
        Engine::Scene::GameObject& root = runtime.CreateObject("Character");
        Engine::Scene::GameObject& body = runtime.CreateObject("Body", &root.GetTransform());
        body.GetTransform().SetPosition(bodyPosition);
        const Entity e = world.NewEntity();
        // The body is the child, not the root, and the height is applied to it. The optional `out`
        // gives a caller the entity.
        e.Get<T>().Visuals = &body.GetTransform();
        if (grounded) e.Get<GroundedTag>();
        if (out != nullptr) *out = e;
        return body.GetTransform();
    }
};

WavesConfig Layers(int dimension, std::vector<Iteration> iterations) {
    WavesConfig config;
    config.Dimension = dimension;
    config.Iterations = std::move(iterations);
    return config;
}

TEST_F(WavesTest, AStillPlainLayerIsThePerlinNoiseLessAHalfAtEveryMoment) {
    Build(Layers(4, {Iteration{.Speed = {0, 0}, .Scale = {1, 1}, .Height = 1.0f}}));
    Engine::Scene::Transform& piece = FloatingPiece({3.3f, 7.0f, -1.7f});
    // The noise is sampled at x and z divided by Dimension, then lowered by a half to centre it on
    // zero. The starting height of 7 must have no influence, and x and z must stay put.
    const float expected = PerlinNoise(3.3f / 4.0f, -1.7f / 4.0f) - 0.5f;
    for (int frame = 0; frame < 5; ++frame) {
        Frame(0.37f);
        EXPECT_FLOAT_EQ(piece.Position().y, expected);
        EXPECT_FLOAT_EQ(piece.Position().x, 3.3f);
        EXPECT_FLOAT_EQ(piece.Position().z, -1.7f);
    }
}

TEST_F(WavesTest, ADriftingPlainLayerScalesAndShiftsTheNoise) {
    Build(Layers(2, {Iteration{.Speed = {1.5f, -0.5f}, .Scale = {2, 0.5f}, .Height = 0.8f}}));
    Engine::Scene::Transform& piece = FloatingPiece({1.0f, 0.0f, 3.0f});
    for (int frame = 0; frame < 4; ++frame) {
        Frame(0.25f);
        const float t = time.Time;
        // Position is scaled and drift added before the division by Dimension. In the first frame,
        // t = 0.25, the sample point is ((2 + 0.375) / 2, (1.5 - 0.125) / 2) = (1.1875, 0.6875).
        const float expected =
            0.8f * (PerlinNoise((1.0f * 2 + t * 1.5f) / 2, (3.0f * 0.5f + t * -0.5f) / 2) - 0.5f);
        EXPECT_NEAR(piece.Position().y, expected, 1e-6f) << "t = " << t;
    }
}

TEST_F(WavesTest, AnAlternateLayerOscillatesAtTheSpeedsLengthBetweenMinusAndPlusItsHeight) {
    Build(Layers(5, {Iteration{.Speed = {3, 4}, .Scale = {1, 1}, .Height = 0.5f, .Alternate = true}}));
    Engine::Scene::Transform& piece = FloatingPiece({2.0f, 0.0f, 6.0f});
    // For an alternate layer the noise sets the phase, not the height: neighbouring points swing
    // by the same amount but out of step.
    const float p = PerlinNoise(2.0f / 5.0f, 6.0f / 5.0f);
    // Both start beyond the layer's range of -0.5 to 0.5, so the first frame replaces them.
    float low = 1.0f;
    float high = -1.0f;
    const float period = TwoPi / 5.0f; // |(3, 4)| = 5 rad/s
    // 200 steps of a hundredth of a period cover two full swings. The nearest sample is at most
    // half a step, about 0.031 rad, from a peak, which costs about 0.00025 in height and stays
    // within the 1e-3 tolerance.
    for (int frame = 0; frame < 200; ++frame) {
        Frame(period / 100.0f);
        EXPECT_NEAR(piece.Position().y, 0.5f * std::cos(TwoPi * p + 5.0f * time.Time), 1e-5f);
        low = std::min(low, piece.Position().y);
        high = std::max(high, piece.Position().y);
    }
    EXPECT_NEAR(low, -0.5f, 1e-3f);
    EXPECT_NEAR(high, 0.5f, 1e-3f);
}

// The wave formula exists twice, in WavesSystem and in the renderer's WaveHeight. A change to one
// must be made in the other, or pieces would float above or below the drawn surface. The mix of
// plain and alternate layers covers both branches and their sum.
TEST_F(WavesTest, TheGameAndTheDrawnWaterAgreeEverywhere) {
    const WavesConfig config = Layers(
        6, {Iteration{.Speed = {0.7f, 0.2f}, .Scale = {1.0f, 0.8f}, .Height = 0.4f},
            Iteration{.Speed = {1.0f, 2.0f}, .Scale = {0.3f, 0.6f}, .Height = 0.15f, .Alternate = true},
            Iteration{.Speed = {-0.4f, 0.0f}, .Scale = {2.0f, 2.0f}, .Height = 0.05f}});
    Build(config);
    Engine::Render::WaterDesc water;
    water.Dimension = config.Dimension;
    for (const Iteration& layer : config.Iterations)
        water.Layers.push_back({layer.Speed, layer.Scale, layer.Height, layer.Alternate});
    // The sample point runs from (-20, 13) to about (63, -31) while the clock goes from 0.13 to
    // 6.5, so both signs of x and z are covered.
    for (int i = 0; i < 50; ++i) {
        Frame(0.13f);
        const Vector3 at{-20.0f + 1.7f * static_cast<float>(i), 0.0f, 13.0f - 0.9f * static_cast<float>(i)};
        EXPECT_NEAR(waves->CalculatePosition(at), Engine::Render::WaveHeight(water, at.x, at.z, time.Time),
                    1e-5f);
    }
}

TEST_F(WavesTest, WithoutLayersPiecesSitAtZeroAndBodiesAtTheWaterOffset) {
    Build(Layers(1, {}));
    Engine::Scene::Transform& piece = FloatingPiece({1, 3, 1});
    Engine::Scene::Transform& body = Character<PlayerComponent>({0, 1.4f, 0}, false);
    // The frame lasts a full second so that the speed limit does not stop the body short of the
    // water height.
    Frame(1.0f);
    EXPECT_FLOAT_EQ(piece.Position().y, 0.0f);
    EXPECT_FLOAT_EQ(body.Position().y, gameConfig.WaterYPosition);
}

// The limit is 5 * dt, so a frame of 0.1 s allows 0.5 units up or down. Grounded bodies head for
// GroundYPosition and the others for WaterYPosition, with players and bots treated alike.
TEST_F(WavesTest, BodiesMoveAtMostFiveUnitsASecondAndNeverPastTheirTarget) {
    Build(Layers(1, {}));
    gameConfig.WaterYPosition = 1.6f;
    gameConfig.GroundYPosition = 2.0f;
    Engine::Scene::Transform& swimmer = Character<PlayerComponent>({4, 0.0f, -2}, false);
    Engine::Scene::Transform& walker = Character<PlayerComponent>({1, 5.0f, 1}, true);
    Engine::Scene::Transform& bot = Character<Bot>({7, 0.6f, 7}, false);
    Engine::Scene::Transform& grounded = Character<Bot>({3, 1.5f, 3}, true);
    // Starts 0.005 below the target, inside the 0.01 band where no move is made.
    Engine::Scene::Transform& close = Character<PlayerComponent>({0, 1.6f - 0.005f, 0}, false);

    Frame(0.1f);
    EXPECT_FLOAT_EQ(swimmer.Position().y, 0.5f);
    EXPECT_FLOAT_EQ(walker.Position().y, 4.5f);
    EXPECT_FLOAT_EQ(bot.Position().y, 1.1f);
    EXPECT_FLOAT_EQ(grounded.Position().y, 2.0f) << "0.5 away: reached within this frame, not passed";
    EXPECT_FLOAT_EQ(close.Position().y, 1.6f - 0.005f) << "within 0.01: left where it is";
    EXPECT_FLOAT_EQ(swimmer.Position().x, 4.0f);
    EXPECT_FLOAT_EQ(swimmer.Position().z, -2.0f);

    // One second allows 5 units, more than any body still has to go (the walker has the most,
    // 2.5), so they must land exactly on their targets.
    Frame(1.0f);
    EXPECT_FLOAT_EQ(swimmer.Position().y, 1.6f);
    EXPECT_FLOAT_EQ(walker.Position().y, 2.0f);
    EXPECT_FLOAT_EQ(bot.Position().y, 1.6f);
}

TEST_F(WavesTest, APieceBeingCollectedIsLeftToItsCollector) {
    Build(Layers(1, {Iteration{.Height = 1.0f}}));
    Engine::Scene::Transform& piece = FloatingPiece({0.5f, 9.0f, 0.5f});
    // The piece is the one Garbage entity in this world, so index 0 is it. Triggered takes it out
    // of the wave update.
    world.GetFilter<Engine::Ecs::Inc<Garbage>>().GetEntity(0).Get<Modules::PhysicsBridge::Triggered>();
    Frame(0.1f);
    // With the layer's height of 1, an update would have pulled the piece down close to zero.
    EXPECT_FLOAT_EQ(piece.Position().y, 9.0f);
}

TEST_F(WavesTest, AZeroDimensionIsReportedAndTakenAsOne) {
    // The capture has to exist before Build, because the zero is reported while the system is
    // being set up.
    Engine::Core::ScopedLogCapture log;
    Build(Layers(0, {Iteration{.Height = 1.0f}}));
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "/Dimension: is 0"));
    Engine::Scene::Transform& piece = FloatingPiece({0.3f, 0.0f, 0.6f});
    Frame(0.1f);
    // Dividing by 1 leaves the coordinates as they are. The unset Speed and Scale act as 0 and 1,
    // so the elapsed time does not appear in the expected value.
    EXPECT_FLOAT_EQ(piece.Position().y, PerlinNoise(0.3f, 0.6f) - 0.5f);
}

} // namespace
