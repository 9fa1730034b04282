/*
 * Checks when a character gets or loses its GroundedTag from a downward ray of ten units against
 * the ground layers. The fixture sets up a slab and the system, the tests place characters through
 * their scene views, and a run of the systems updates the tag. The system is injected with the
 * runtime alone and reaches the physics world through it, so the last tests cover a runtime
 * without physics and a missing runtime.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/ecs/Ecs.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Runtime.h"
#include "src/game/general/Components.h"
#include "src/game/general/GroundingSystem.h"
#include "src/view_hub/SceneView.h"

namespace {

using Engine::Core::Vector3;
using Engine::Ecs::Entity;
using namespace Modules::Quorvel::General;

// DefaultGroundMask must include this layer, or no ray in these tests would find the slab.
constexpr int GroundLayer = 11;

// A 20 x 1 x 20 ground slab on layer 11 whose top is at y = 0, and a grounding system on the world.
struct GroundingTest : ::testing::Test {
    // The order of these members matters: physics is built on the runtime, and members are
    // destroyed in reverse, so the runtime outlives it.
    Engine::Scene::Runtime runtime;
    Engine::Physics::PhysicsWorld physics{runtime};
    Engine::Ecs::World world;
    std::unique_ptr<Engine::Ecs::EcsSystems> systems;
    Engine::Scene::GameObject* ground = nullptr;

    void SetUp() override {
        ground = &runtime.CreateObject("Ground");
        ground->SetLayer(GroundLayer);
        // The box is 1 high and centred on its object, so a centre at -0.5 puts the top at 0. Its
        // sides reach 10 units from the origin in x and z.
        ground->GetTransform().SetPosition({0, -0.5f, 0});
        Engine::Physics::AddCollider(*ground,
                                     {.Shape = Engine::Physics::ShapeType::Box, .Size = {20, 1, 20}});
        systems = std::make_unique<Engine::Ecs::EcsSystems>(world);
        systems->Add<GroundingSystem>(GroundingSystem::DefaultGroundMask);
        // Injection has to come before Init, which throws when the runtime is missing.
        systems->Inject(&runtime);
        systems->Init();
    }
    void TearDown() override { systems->Destroy(); }

    // T decides how the system treats the character: PlayerComponent raises the start of the ray,
    // Bot does not. Get adds the component when the entity lacks it.
    template <class T> Entity Character(Vector3 position) {
        Engine::Scene::GameObject& object = runtime.CreateObject("Character");
        object.GetTransform().SetPosition(position);
        const Entity e = world.NewEntity();
        e.Get<T>();
        auto& view = e.Get<Modules::ViewHub::SceneView>();
        view.SceneObject = &object;
        view.Transform = &object.GetTransform();
        return e;
    }
};

struct RayCase {
    const char* Name;
    bool IsPlayer;
    float Height; // of the character above the ground's top
    bool Grounded;
};

// GoogleTest finds this by argument lookup and prints the case's name in failures instead of its
// raw bytes.
void PrintTo(const RayCase& c, std::ostream* out) {
    *out << c.Name;
}

class GroundingRayTest : public GroundingTest, public ::testing::WithParamInterface<RayCase> {};

// The limit lies between the cases: a player at 7.9 is 9.9 from the ground and hits, one at 9 is
// 11 away and misses. A player sunk to -1 still starts its ray at +1, above the top, whereas a bot
// at -0.4 starts inside the box, and a ray from inside does not hit it.
TEST_P(GroundingRayTest, AHitWithinTenUnitsGrounds) {
    const RayCase& c = GetParam();
    const Entity e =
        c.IsPlayer ? Character<PlayerComponent>({2, c.Height, 3}) : Character<Bot>({2, c.Height, 3});
    systems->Run();
    EXPECT_EQ(e.Has<GroundedTag>(), c.Grounded);
}

// A player's ray starts 2 above it, a bot's at the bot: the ground is (height + 2) or height away.
INSTANTIATE_TEST_SUITE_P(Lengths, GroundingRayTest,
                         ::testing::Values(RayCase{"PlayerStanding", true, 0.5f, true},
                                           RayCase{"PlayerNineAndANineAwayFromOrigin", true, 7.9f, true},
                                           RayCase{"PlayerElevenFromOrigin", true, 9.0f, false},
                                           RayCase{"PlayerSunkOneBelowTheTop", true, -1.0f, true},
                                           RayCase{"BotJustAbove", false, 0.1f, true},
                                           RayCase{"BotNineAbove", false, 9.5f, true},
                                           RayCase{"BotElevenAbove", false, 11.0f, false},
                                           RayCase{"BotInsideTheGround", false, -0.4f, false}),
                         [](const ::testing::TestParamInfo<RayCase>& param) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // the case names hold no spaces.
                             return std::string(param.param.Name);
                         });

TEST_F(GroundingTest, TheTagFollowsTheCharacterOnAndOffTheGround) {
    const Entity player = Character<PlayerComponent>({0, 0.5f, 0});
    Engine::Scene::Transform& transform = *player.Get<Modules::ViewHub::SceneView>().Transform;
    systems->Run();
    EXPECT_TRUE(player.Has<GroundedTag>());
    // A second run on the same ground must neither drop nor toggle the tag.
    systems->Run();
    EXPECT_TRUE(player.Has<GroundedTag>()) << "kept";
    transform.SetPosition({30, 0.5f, 0}); // past the edge: water
    systems->Run();
    EXPECT_FALSE(player.Has<GroundedTag>());
    transform.SetPosition({-5, 0.5f, 5});
    systems->Run();
    EXPECT_TRUE(player.Has<GroundedTag>());
}

TEST_F(GroundingTest, OnlyTheGroundLayersCount) {
    // Same position as a grounded player, with just the layer changed, so the mask alone explains
    // the miss.
    ground->SetLayer(0);
    const Entity player = Character<PlayerComponent>({0, 0.5f, 0});
    systems->Run();
    EXPECT_FALSE(player.Has<GroundedTag>());
}

TEST_F(GroundingTest, ACharacterWhoseObjectIsGoneIsSkipped) {
    const Entity player = Character<PlayerComponent>({0, 0.5f, 0});
    // The entity and its SceneView stay behind with references to a destroyed object, which the
    // system has to check before it reads a position.
    runtime.DestroyImmediate(*player.Get<Modules::ViewHub::SceneView>().SceneObject);
    systems->Run();
    EXPECT_TRUE(player.IsAlive());
    EXPECT_FALSE(player.Has<GroundedTag>());
}

TEST(GroundingWithoutPhysicsTest, SaysSoAtInitAndGroundsNobody) {
    Engine::Scene::Runtime runtime;
    Engine::Ecs::World world;
    Engine::Ecs::EcsSystems systems(world);
    systems.Add<GroundingSystem>();
    systems.Inject(&runtime);
    Engine::Core::ScopedLogCapture log;
    systems.Init();
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "no PhysicsWorld"));
    const Entity e = world.NewEntity();
    e.Get<PlayerComponent>();
    // The view is left empty. Run must get through without a physics world after Init has logged
    // the error.
    e.Get<Modules::ViewHub::SceneView>();
    systems.Run();
    EXPECT_FALSE(e.Has<GroundedTag>());
    systems.Destroy();
}

TEST(GroundingWithoutRuntimeTest, IsAnInjectionErrorNamingTheSystemAndTheType) {
    Engine::Ecs::World world;
    Engine::Ecs::EcsSystems systems(world);
    systems.Add<GroundingSystem>();
    try {
        systems.Init();
        // Reached only if Init did not throw; without it the test would pass with no error raised.
        FAIL() << "expected EcsInjectionError";
    } catch (const Engine::Ecs::EcsInjectionError& error) {
        EXPECT_NE(error.SystemName().find("GroundingSystem"), std::string::npos);
        EXPECT_EQ(error.TypeName(), "Engine::Scene::Runtime");
    }
}

} // namespace
