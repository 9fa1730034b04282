// The bridge in the real frame loop: colliders in a PhysicsWorld, listeners spawned onto entities of
// an EcsStartup's world, and a probe system in the per-frame loop that writes down what it sees.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/ecs/Ecs.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/DocumentStore.h"
#include "engine/scene/Runtime.h"
#include "src/physics_bridge/ContactComponents.h"
#include "src/physics_bridge/Listeners.h"
#include "src/physics_bridge/PhysicsBridgeTypes.h"
#include "src/physics_bridge/UPhysicsProvider.h"
#include "src/root_ecs/EcsStartup.h"
#include "src/view_hub/EntityRef.h"
#include "src/view_hub/ViewElement.h"

namespace {

using Engine::Core::Vector3;
using Engine::Ecs::Entity;
using Engine::Ecs::World;
using Engine::Physics::Collider;
using Engine::Physics::ColliderDesc;
using Engine::Physics::ShapeType;
using Engine::Scene::GameObject;
using Engine::Scene::Runtime;
using namespace Modules::PhysicsBridge;

// Seconds in one fixed step. The frame lengths in the tests are multiples or halves of it, so it
// has to match the step the runtime uses.
constexpr double FixedStep = 0.02;

// What the per-frame systems saw on the listener's entity in one rendered frame.
struct Seen {
    bool Triggered = false;
    bool Enter = false;
    bool Exit = false;
    bool Collided = false;
    // Filled from Triggered or from Collidied, and null when neither is on the entity.
    Entity Other;
    // Compared by address only, to tell which collider was reported.
    const Collider* OtherCollider = nullptr;
};

// Adds one entry to the log per run, even while the watched entity is dead or not yet assigned, so
// log[n] belongs to rendered frame n.
class ProbeSystem final : public Engine::Ecs::IEcsRunSystem {
public:
    // Keeps a reference to the test's entity variable, because the system is built in SetUp,
    // before a test assigns the listener's entity to it.
    ProbeSystem(std::vector<Seen>& log, Entity& watched) : _log(log), _watched(watched) {}
    void Run() override {
        Seen seen;
        if (_watched.IsAlive()) {
            seen.Enter = _watched.Has<TriggerEnterSignal>();
            seen.Exit = _watched.Has<TriggerExitSignal>();
            seen.Collided = _watched.Has<Collidied>();
            // Has comes before Get because Get adds a component that is absent; an unguarded read
            // would itself create the report being looked for.
            if (_watched.Has<Triggered>()) {
                seen.Triggered = true;
                seen.Other = _watched.Get<Triggered>().Other;
                seen.OtherCollider = _watched.Get<Triggered>().Collider.Get();
            }
            // If both components are present, the collision's other party replaces the trigger's.
            if (seen.Collided) seen.Other = _watched.Get<Collidied>().Other;
        }
        _log.push_back(seen);
    }

private:
    std::vector<Seen>& _log;
    Entity& _watched;
};

// Stands in for the game's provider: the probe, and the enter and exit signals one-frame.
class ProbeProvider : public Engine::Scene::Behaviour, public Modules::RootEcs::ISystemsProvider {
public:
    // Both pointers must be set before the ECS root is activated, since GetSystems dereferences
    // them.
    std::vector<Seen>* Log = nullptr;
    Entity* Watched = nullptr;
    std::unique_ptr<Engine::Ecs::EcsSystems> GetSystems(World& world, Engine::Ecs::EcsSystems& endFrame,
                                                        Engine::Ecs::EcsSystems&) override {
        auto group = std::make_unique<Engine::Ecs::EcsSystems>(world, "Probe");
        group->Add<ProbeSystem>(*Log, *Watched);
        // Triggered and Collidied are not registered here; the provider under test does that on
        // the same group.
        endFrame.OneFrame<TriggerEnterSignal>();
        endFrame.OneFrame<TriggerExitSignal>();
        return group;
    }
};

// Moves an object at chosen fixed steps (FixedUpdate runs before each step's collision pass).
class StepMover : public Engine::Scene::Behaviour {
public:
    // Indices count from this component's own first FixedUpdate, not from the start of the
    // runtime.
    std::vector<std::pair<int, Vector3>> Moves; // (fixed step index, world position)
    int Step = 0;

protected:
    void FixedUpdate() override {
        // Several moves may share an index, in which case the last one in the list wins.
        for (const auto& [step, position] : Moves)
            if (step == Step) GetTransform().SetPosition(position);
        ++Step;
    }
};

// Records the order in which the physics world reports entering colliders.
class EnterOrder : public Engine::Scene::Behaviour, public Engine::Physics::IPhysicsListener {
public:
    std::vector<const Collider*> Entered;
    void OnTriggerEnter(Collider& other) override { Entered.push_back(&other); }
};

// Builds a running ECS root with two providers, the probe's and the one under test, beside a
// physics world. The physics world is declared after the runtime it refers to, so it is built
// later and destroyed earlier.
struct PhysicsBridgeTest : ::testing::Test {
    // The process id keeps test processes that run at the same time out of each other's folder.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("physics_bridge_test_" + std::to_string(::getpid()));
    Runtime runtime;
    Engine::Physics::PhysicsWorld physics{runtime};
    std::unique_ptr<Engine::Scene::DocumentStore> store;
    Modules::RootEcs::EcsStartup* root = nullptr;
    std::vector<Seen> log;
    Entity listenerEntity;

    void SetUp() override {
        std::filesystem::create_directories(folder);
        // The provider comes from a document, so its registration by type name is tested along
        // with its systems.
        std::ofstream(folder / "Physics.json") << R"({"type": "UPhysicsProvider"})";
        store = std::make_unique<Engine::Scene::DocumentStore>(runtime, folder);
        // Must precede Load, which needs the type named in the document to be registered.
        RegisterPhysicsBridgeTypes(runtime.Types(), store->ConfigTypes());
        auto provider = store->Load<Modules::RootEcs::ISystemsProvider>("Physics.json");
        ASSERT_TRUE(provider) << Engine::Scene::ProblemText(provider.Problems());

        GameObject& ecs = runtime.CreateObject("Ecs");
        // The root starts up on activation, so it stays inactive until the provider list is
        // complete.
        ecs.SetActive(false);
        auto& probe = ecs.AddComponent<ProbeProvider>();
        probe.Log = &log;
        probe.Watched = &listenerEntity;
        root = &ecs.AddComponent<Modules::RootEcs::EcsStartup>();
        root->_systemProviders = {Modules::RootEcs::ProviderEntry(&probe),
                                  Modules::RootEcs::ProviderEntry(provider.Value())};
        ecs.SetActive(true);
        // A failed assertion here keeps the test body from running against a root without a world.
        ASSERT_TRUE(root->IsRunning());
    }
    void TearDown() override {
        store.reset();
        std::filesystem::remove_all(folder);
    }

    World& GetWorld() { return *root->GetWorld(); }

    // A body with a trigger sphere of radius 1 and the listener on it, spawned onto a new entity.
    template <class L> GameObject& SpawnListener(Vector3 position, bool trigger = true) {
        // L is the listener type. The listener is bound to its entity by Spawn, which works
        // through the view element's component list; until then it has no entity to report to.
        GameObject& object = runtime.CreateObject("Listener");
        object.GetTransform().SetPosition(position);
        object.AddComponent<Engine::Physics::Rigidbody>();
        Engine::Physics::AddCollider(
            object, ColliderDesc{.Shape = ShapeType::Sphere, .Radius = 1.0f, .IsTrigger = trigger});
        auto& listener = object.AddComponent<L>();
        object.AddComponent<Modules::ViewHub::ViewElement>()._components = {&listener};
        // Assigning the fixture's member redirects the probe, which holds a reference to it.
        listenerEntity = GetWorld().NewEntity();
        object.GetComponent<Modules::ViewHub::ViewElement>()->Spawn(listenerEntity, GetWorld());
        return object;
    }
    // A small solid sphere; with an entity when `withEntity`.
    GameObject& Other(const char* name, Vector3 position, bool withEntity = true, Entity* entity = nullptr) {
        GameObject& object = runtime.CreateObject(name);
        object.GetTransform().SetPosition(position);
        // Against a listener of radius 1 the spheres touch when their centres are less than 1.25
        // apart: at x = 0.5 they overlap by 0.75, at x = 1 by 0.25, and at x = 5 they are well
        // clear.
        Engine::Physics::AddCollider(object, ColliderDesc{.Shape = ShapeType::Sphere, .Radius = 0.25f});
        if (withEntity) {
            const Entity e = GetWorld().NewEntity();
            e.Get<Seen>(); // any component keeps it alive
            object.AddComponent<Modules::ViewHub::EntityRef>().Entity = e;
            // The out parameter is written only when an entity was made.
            if (entity != nullptr) *entity = e;
        }
        return object;
    }
    // The frame length decides how many fixed steps fall into a frame: 0.02 gives one, 0.04 two,
    // and 0.01 one in every second frame.
    void Frames(int count, double seconds = FixedStep) {
        for (int i = 0; i < count; ++i)
            runtime.Tick(seconds);
    }
};

TEST_F(PhysicsBridgeTest, TriggerListenerReportsAnEnterForOneFrameWithTheOtherParty) {
    SpawnListener<TriggerListener>({0, 0, 0});
    Entity otherEntity;
    GameObject& other = Other("Piece", {5, 0, 0}, true, &otherEntity);
    // A frame with the piece out of reach, so that the move below causes an enter and not a
    // contact from the start.
    Frames(1);
    other.GetTransform().SetPosition({0.5f, 0, 0});
    Frames(3);

    ASSERT_EQ(log.size(), 4u);
    EXPECT_FALSE(log[0].Triggered);
    // The step of this frame found the contact; the frame's systems see it, and only them.
    EXPECT_TRUE(log[1].Triggered);
    EXPECT_EQ(log[1].Other, otherEntity);
    // The component must name the collider that was hit as well as the entity it belongs to.
    EXPECT_EQ(log[1].OtherCollider, other.GetComponent<Collider>());
    EXPECT_FALSE(log[2].Triggered) << "a plain trigger listener hears the enter only";
    EXPECT_FALSE(log[3].Triggered);
    EXPECT_FALSE(listenerEntity.Has<Triggered>()) << "cleared by the end-of-frame group";
}

TEST_F(PhysicsBridgeTest, ContinuousListenerReportsEveryStayButOnlyInFramesThatHadAStep) {
    SpawnListener<ContinuousTriggerListener>({0, 0, 0});
    Other("Piece", {0.5f, 0, 0});
    // 0.01 s frames against a 0.02 s step: every second frame has no fixed step before it.
    Frames(6, FixedStep / 2);

    ASSERT_EQ(log.size(), 6u);
    std::vector<bool> triggered;
    std::vector<bool> entered;
    for (const Seen& s : log) {
        triggered.push_back(s.Triggered);
        entered.push_back(s.Enter);
    }
    // Time adds up to 0.02 in the second, fourth and sixth frames. The frames between them see
    // nothing, because the report was cleared and no step renewed it.
    EXPECT_EQ(triggered, (std::vector<bool>{false, true, false, true, false, true}));
    // Later steps are stays, so the enter signal is present only in the first frame that had a
    // step.
    EXPECT_EQ(entered, (std::vector<bool>{false, true, false, false, false, false}));
}

TEST_F(PhysicsBridgeTest, LeavingAndReEnteringBeforeAFrameShowsExitEnterAndTriggeredTogether) {
    SpawnListener<ContinuousTriggerListener>({0, 0, 0});
    GameObject& other = Other("Piece", {0.5f, 0, 0});
    // Lets the first enter pass and its signal be cleared, so that the signals checked below come
    // from the moves.
    Frames(2);
    auto& mover = other.AddComponent<StepMover>();
    // The first step carries the piece out of reach and the second brings it back, before any
    // per-frame system runs.
    mover.Moves = {{0, {5, 0, 0}}, {1, {0.5f, 0, 0}}};
    Frames(1, 2 * FixedStep); // two fixed steps: out, then in again

    ASSERT_EQ(log.size(), 3u);
    EXPECT_TRUE(log[2].Exit);
    EXPECT_TRUE(log[2].Enter);
    EXPECT_TRUE(log[2].Triggered);
    Other("Bystander", {-20, 0, 0}); // nothing else changes
    // The mover has used up both indices by now, so the piece stays inside and only the stay is
    // reported.
    Frames(1);
    EXPECT_FALSE(log[3].Exit);
    EXPECT_FALSE(log[3].Enter);
    EXPECT_TRUE(log[3].Triggered);
}

TEST_F(PhysicsBridgeTest, TwoEnteringInOneStepLeaveTheLastReportedOne) {
    GameObject& listener = SpawnListener<TriggerListener>({0, 0, 0});
    // Placed on the listener's own object, so it receives the same trigger calls in the same
    // order.
    auto& order = listener.AddComponent<EnterOrder>();
    Entity first;
    Entity second;
    Other("A", {0.5f, 0, 0}, true, &first);
    Other("B", {-0.5f, 0, 0}, true, &second);
    Frames(1);

    // Shows that there really were two reports in the step; with one, the check for the last would
    // prove nothing.
    ASSERT_EQ(order.Entered.size(), 2u);
    ASSERT_TRUE(log[0].Triggered);
    // An entity holds one Triggered, so the second report replaces the first. The expected
    // collider comes from the recorder, not from the names A and B.
    EXPECT_EQ(log[0].OtherCollider, order.Entered.back());
    const Entity last =
        order.Entered.back()->GetGameObject().GetComponent<Modules::ViewHub::EntityRef>()->Entity;
    EXPECT_EQ(log[0].Other, last);
}

TEST_F(PhysicsBridgeTest, TheOtherPartyIsFoundOnAParentOrIsNull) {
    SpawnListener<TriggerListener>({0, 0, 0});
    Entity parentEntity;
    GameObject& parent = Other("Boat", {20, 0, 0}, true, &parentEntity);
    // The child carries no entity reference of its own; the lookup has to climb to the parent.
    GameObject& child = runtime.CreateObject("Hull", &parent.GetTransform());
    Engine::Physics::AddCollider(child, ColliderDesc{.Shape = ShapeType::Sphere, .Radius = 0.25f});
    GameObject& loose = Other("Loose", {40, 0, 0}, false);
    Frames(1);

    // Only the child moves into the trigger. The parent's own collider stays 20 units away and
    // cannot be the one reported.
    child.GetTransform().SetPosition({0.5f, 0, 0});
    Frames(1);
    ASSERT_TRUE(log[1].Triggered);
    EXPECT_EQ(log[1].Other, parentEntity);

    // Takes the child out again, so that the loose object is the only one in contact.
    child.GetTransform().SetPosition({20, 0, 0});
    loose.GetTransform().SetPosition({0.5f, 0, 0});
    Frames(1);
    ASSERT_TRUE(log[2].Triggered);
    // Without an entity reference the report still arrives, with a null entity and the collider
    // filled in.
    EXPECT_TRUE(log[2].Other.IsNull());
    EXPECT_EQ(log[2].OtherCollider, loose.GetComponent<Collider>());
}

TEST_F(PhysicsBridgeTest, AReportAfterTheListenersEntityDiedIsDropped) {
    GameObject& listener = runtime.CreateObject("Listener");
    listener.AddComponent<Engine::Physics::Rigidbody>();
    Engine::Physics::AddCollider(listener,
                                 ColliderDesc{.Shape = ShapeType::Sphere, .Radius = 1.0f, .IsTrigger = true});
    auto& trigger = listener.AddComponent<ContinuousTriggerListener>();
    // Bound without a scene view, so the object outlives its entity.
    const Entity doomed = GetWorld().NewEntity();
    doomed.Get<Seen>();
    // Binds the listener directly, doing the part of Spawn that this test needs.
    trigger.EntityInit(doomed, GetWorld(), true);
    doomed.Destroy();
    listenerEntity = GetWorld().NewEntity(); // takes the freed id, with a new generation
    listenerEntity.Get<Seen>();
    // The old handle and the watched entity now differ only in generation. A report addressed by
    // id alone would land on the watched entity and show in the log.
    ASSERT_EQ(listenerEntity.Id(), doomed.Id());
    // Taken before the contact, to notice a report that brings an entity to life. The piece below
    // has no entity, so it does not change the count.
    const int alive = GetWorld().AliveCount();

    Other("Piece", {0.5f, 0, 0}, false);
    Frames(2);

    EXPECT_FALSE(log[0].Triggered || log[0].Enter);
    EXPECT_FALSE(log[1].Triggered);
    EXPECT_EQ(GetWorld().AliveCount(), alive);
}

TEST_F(PhysicsBridgeTest, CollisionListenerReportsTheStartOfASolidContact) {
    // A solid collider here, so the contact arrives as a collision and not as a trigger.
    SpawnListener<CollisionListener>({0, 0, 0}, false);
    Entity otherEntity;
    GameObject& other = Other("Wall", {5, 0, 0}, true, &otherEntity);
    Frames(1);
    // Centres 1 apart with radii 1 and 0.25: the spheres overlap by 0.25.
    other.GetTransform().SetPosition({1.0f, 0, 0});
    Frames(2);

    EXPECT_FALSE(log[0].Collided);
    ASSERT_TRUE(log[1].Collided);
    EXPECT_EQ(log[1].Other, otherEntity);
    // The start is reported once, and the end-of-frame group has removed it by the next frame.
    EXPECT_FALSE(log[2].Collided);
}

TEST_F(PhysicsBridgeTest, CollidiedCarriesTheCollisionReport) {
    GameObject& listener = SpawnListener<CollisionListener>({0, 0, 0}, false);
    GameObject& other = Other("Wall", {1.0f, 0, 0});
    // Steps the physics world without a frame, so no end-of-frame group runs and the component is
    // still there to read.
    physics.Step();
    ASSERT_TRUE(listenerEntity.Has<Collidied>());
    const Engine::Physics::Collision& collision = listenerEntity.Get<Collidied>().Collision;
    EXPECT_EQ(collision.OtherCollider.Get(), other.GetComponent<Collider>());
    // The report is seen from the listener's side: its own collider is This and the wall's is
    // Other.
    EXPECT_EQ(collision.ThisCollider.Get(), listener.GetComponent<Collider>());
    EXPECT_GT(collision.Depth, 0.0f);
}

TEST_F(PhysicsBridgeTest, RigidbodyRefGivesTheEntityItsBody) {
    GameObject& object = runtime.CreateObject("Bot");
    auto& body = object.AddComponent<Engine::Physics::Rigidbody>();
    auto& ref = object.AddComponent<RigidbodyRef>();
    // Set before Spawn, which is when the entity receives the body.
    ref._rb = &body;
    object.AddComponent<Modules::ViewHub::ViewElement>()._components = {&ref};
    const Entity entity = GetWorld().NewEntity();
    object.GetComponent<Modules::ViewHub::ViewElement>()->Spawn(entity, GetWorld());

    ASSERT_TRUE(entity.Has<RigidbodyComponent>());
    // The component refers to the same body, not to a copy of it.
    EXPECT_EQ(entity.Get<RigidbodyComponent>().Rigidbody.Get(), &body);
}

TEST_F(PhysicsBridgeTest, AClonedListenerHearsForNobodyUntilSpawned) {
    GameObject& original = SpawnListener<TriggerListener>({0, 0, 0});
    GameObject& clone = runtime.Instantiate(original);
    // Cloning copies the listener but not its binding; otherwise contacts of the clone would be
    // reported on the original's entity.
    EXPECT_TRUE(clone.GetComponent<TriggerListener>()->Entity.IsNull());
    EXPECT_EQ(original.GetComponent<TriggerListener>()->Entity, listenerEntity);
}

TEST(UPhysicsProviderTest, RegistersCollidiedThenTriggeredOnTheEndFrameGroup) {
    World world;
    Engine::Ecs::EcsSystems endFrame(world, "EndFrame");
    Engine::Ecs::EcsSystems main(world);
    UPhysicsProvider provider;
    // Called without an ECS root, so the groups hold exactly what this provider adds.
    auto group = provider.GetSystems(world, endFrame, main);

    EXPECT_EQ(group->Name(), "UPhysicsProvider");
    // The provider has no systems of its own; its work is the clean-up registered on the end-frame
    // group.
    EXPECT_TRUE(group->Members().empty());
    ASSERT_EQ(endFrame.Members().size(), 2u);
    // Searches for the component's name within the system's name, so the test does not depend on
    // the text around it.
    EXPECT_NE(endFrame.Members()[0]->SystemName().find("Collidied"), std::string::npos);
    EXPECT_NE(endFrame.Members()[1]->SystemName().find("Triggered"), std::string::npos);
}

} // namespace
