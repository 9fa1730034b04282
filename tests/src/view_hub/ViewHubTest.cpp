/*
 * Checks how a scene object becomes the view of an ECS entity and how the two come apart again.
 * Spawning a ViewElement links both sides, an EntityRef on the object and a SceneView on the
 * entity, and calls EntityInit on the listed components; Allocate does the same with a clone of a
 * template. Releasing the SceneView destroys the object at the end of the frame, so these tests
 * tick the runtime before they look. The fixture's recorded calls show which components ran and in
 * what order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/ecs/Ecs.h"
#include "engine/scene/DocumentStore.h"
#include "engine/scene/Runtime.h"
#include "src/view_hub/EntityRef.h"
#include "src/view_hub/SceneView.h"
#include "src/view_hub/ViewElement.h"
#include "src/view_hub/ViewHubProvider.h"
#include "src/view_hub/ViewHubTypes.h"

namespace {

using Engine::Ecs::Entity;
using Engine::Ecs::World;
using Engine::Scene::GameObject;
using Engine::Scene::Ref;
using Engine::Scene::Runtime;
using Modules::ViewHub::EntityRef;
using Modules::ViewHub::SceneView;
using Modules::ViewHub::ViewComponent;
using Modules::ViewHub::ViewElement;

struct Health {
    int Value = 0;
};

// Records its calls and gives the entity a Health of its own value.
class HealthView : public ViewComponent {
public:
    int Value = 0;
    // Not owned; points to the fixture's list. Null switches the recording off.
    std::vector<std::string>* Calls = nullptr;
    bool SawParentOnScene = false;

    HealthView() = default;
    // Leaves out SawParentOnScene, so a clone starts with false and only its own EntityInit can
    // set it.
    HealthView(const HealthView& other) : ViewComponent(other), Value(other.Value), Calls(other.Calls) {}

    void EntityInit(Entity entity, World& /*world*/, bool parentOnScene) override {
        // Get adds the component when the entity has none yet, so a new entity can be written to
        // directly.
        entity.Get<Health>().Value = Value;
        SawParentOnScene = parentOnScene;
        if (Calls != nullptr) Calls->push_back(Name() + ":" + std::to_string(Value));
    }
};

// Holds the runtime, the world and the call record that the object made by MakeTemplate writes to.
struct ViewHubTest : ::testing::Test {
    Runtime runtime;
    World world;
    std::vector<std::string> calls;

    // An object with a ViewElement listing a HealthView on itself and one on a child.
    GameObject& MakeTemplate(GameObject& root) {
        auto& own = root.AddComponent<HealthView>();
        own.Value = 1;
        own.Calls = &calls;
        GameObject& child = runtime.CreateObject("Child", &root.GetTransform());
        auto& childView = child.AddComponent<HealthView>();
        childView.Value = 2;
        childView.Calls = &calls;
        auto& element = root.AddComponent<ViewElement>();
        // The child is listed before the root, although the root's component was added first. The
        // list's order is therefore distinguishable from the order of creation, and the root's
        // value 1 is the last one written.
        element._components = {&childView, &own};
        return root;
    }
};

TEST_F(ViewHubTest, SpawnBindsTheObjectRunsTheListInOrderAndRemovesTheElement) {
    GameObject& object = MakeTemplate(runtime.CreateObject("Crate"));
    const Entity entity = world.NewEntity();

    object.GetComponent<ViewElement>()->Spawn(entity, world);

    EXPECT_EQ(calls, (std::vector<std::string>{"Child:2", "Crate:1"}));
    EXPECT_TRUE(object.GetComponent<HealthView>()->SawParentOnScene);
    // Exactly one, so spawning does not add a second EntityRef.
    EXPECT_EQ(object.GetComponents<EntityRef>().size(), 1u);
    EXPECT_EQ(object.GetComponent<EntityRef>()->Entity, entity);
    // Checked before the Get calls, because Get on an entity without the component would add an
    // empty one.
    ASSERT_TRUE(entity.Has<SceneView>());
    EXPECT_EQ(entity.Get<SceneView>().SceneObject.Get(), &object);
    EXPECT_EQ(entity.Get<SceneView>().Transform.Get(), &object.GetTransform());
    EXPECT_EQ(object.GetComponent<ViewElement>(), nullptr);
    EXPECT_EQ(entity.Get<Health>().Value, 1); // the last listed component wrote last
}

TEST_F(ViewHubTest, AllocateSpawnsAFreshCloneAndLeavesTheTemplateUsable) {
    GameObject& prefab = MakeTemplate(runtime.CreateTemplate("Crate"));
    auto* element = prefab.GetComponent<ViewElement>();

    const Entity first = world.NewEntity();
    const Entity second = world.NewEntity();
    element->Allocate(first, world);
    element->Allocate(second, world);

    // Unlike Spawn on the object itself, Allocate leaves the element on the template, and the
    // second Allocate depends on it.
    ASSERT_NE(prefab.GetComponent<ViewElement>(), nullptr);
    EXPECT_EQ(prefab.GetComponent<EntityRef>(), nullptr);
    GameObject* a = first.Get<SceneView>().SceneObject.Get();
    GameObject* b = second.Get<SceneView>().SceneObject.Get();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Each call must make its own clone, otherwise both entities would share one object.
    EXPECT_NE(a, b);
    EXPECT_NE(a, &prefab);
    EXPECT_TRUE(a->ActiveInHierarchy());
    EXPECT_EQ(a->GetComponent<EntityRef>()->Entity, first);
    EXPECT_EQ(b->GetComponent<EntityRef>()->Entity, second);
    EXPECT_EQ(a->GetComponent<ViewElement>(), nullptr);
    // The clone's list pointed at the clone's own components, not the template's.
    EXPECT_TRUE(a->GetComponent<HealthView>()->SawParentOnScene);
    EXPECT_FALSE(prefab.GetComponent<HealthView>()->SawParentOnScene);
}

TEST_F(ViewHubTest, SpawningIntoADeadEntityIsRefusedAndTheElementStays) {
    GameObject& object = MakeTemplate(runtime.CreateObject("Crate"));
    const Entity entity = world.NewEntity();
    entity.Get<Health>();
    // The handle is kept but its entity is gone, which is the state Spawn must detect.
    entity.Destroy();
    Engine::Core::ScopedLogCapture log;

    object.GetComponent<ViewElement>()->Spawn(entity, world);

    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "cannot be spawned"));
    // The refusal comes before any change: the element is still there, no EntityRef was added and
    // no listed component was called.
    EXPECT_NE(object.GetComponent<ViewElement>(), nullptr);
    EXPECT_EQ(object.GetComponent<EntityRef>(), nullptr);
    EXPECT_TRUE(calls.empty());
}

// What releases a SceneView, and whether the entity survives it.
struct ReleaseCase {
    const char* Name;
    // A plain function pointer is enough, as the lambdas in the cases capture nothing.
    void (*Release)(Entity entity, World& world);
    bool EntityKept;
};

// Takes the scene helpers from the common fixture and adds the parameter through the interface
// class, since TestWithParam would bring in a second Test base.
class SceneViewReleaseTest : public ViewHubTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(SceneViewReleaseTest, DestroysTheSceneObjectWithItsChildrenAtTheEndOfTheFrame) {
    GameObject& object = MakeTemplate(runtime.CreateObject("Crate"));
    // Ref turns false once its object is destroyed; a plain pointer could not be tested after the
    // tick.
    Ref<GameObject> root = &object;
    Ref<GameObject> child = &object.GetTransform().GetChild(0)->GetGameObject();
    const Entity entity = world.NewEntity();
    object.GetComponent<ViewElement>()->Spawn(entity, world);

    GetParam().Release(entity, world);

    ASSERT_TRUE(root) << "destruction waits for the end of the frame";
    EXPECT_TRUE(root->IsDestroyPending());
    runtime.Tick(1.0 / 60.0);
    EXPECT_FALSE(root);
    EXPECT_FALSE(child);
    EXPECT_EQ(entity.IsAlive(), GetParam().EntityKept);
    // Only a living entity may be asked for its components.
    if (GetParam().EntityKept) {
        EXPECT_FALSE(entity.Has<SceneView>());
        // Dropping the view leaves the entity's other components as they were.
        EXPECT_EQ(entity.Get<Health>().Value, 1);
    }
}

// The last argument names each test after its case, so the names have to be unique and usable as
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Releases, SceneViewReleaseTest,
    ::testing::Values(ReleaseCase{"RemovingTheComponent", [](Entity e, World&) { e.Del<SceneView>(); }, true},
                      ReleaseCase{"DestroyingTheEntity", [](Entity e, World&) { e.Destroy(); }, false},
                      ReleaseCase{"DestroyingTheWorld", [](Entity, World& w) { w.Destroy(); }, false}),
    [](const ::testing::TestParamInfo<ReleaseCase>& param) { return std::string(param.param.Name); });

TEST_F(ViewHubTest, AnObjectDestroyedElsewhereLeavesTheEntityWithAnAbsentView) {
    GameObject& object = MakeTemplate(runtime.CreateObject("Crate"));
    const Entity entity = world.NewEntity();
    object.GetComponent<ViewElement>()->Spawn(entity, world);

    // Destroys the object from the scene side, without going through the entity or its SceneView.
    runtime.Destroy(object);
    runtime.Tick(1.0 / 60.0);

    ASSERT_TRUE(entity.IsAlive());
    // The component stays on the entity; only its two references read as null.
    ASSERT_TRUE(entity.Has<SceneView>());
    EXPECT_EQ(entity.Get<SceneView>().SceneObject.Get(), nullptr);
    EXPECT_EQ(entity.Get<SceneView>().Transform.Get(), nullptr);
    // Made after the first object is gone, so a stale reference that led to some other object
    // would mark this one for destruction.
    GameObject& bystander = runtime.CreateObject("Bystander");
    entity.Destroy(); // the hook finds nothing to destroy
    runtime.Tick(1.0 / 60.0);
    EXPECT_FALSE(bystander.IsDestroyPending());
}

TEST_F(ViewHubTest, FindEntityRefLooksAtTheObjectThenItsNearestAncestor) {
    GameObject& root = runtime.CreateObject("Root");
    GameObject& middle = runtime.CreateObject("Middle", &root.GetTransform());
    GameObject& leaf = runtime.CreateObject("Leaf", &middle.GetTransform());
    const Entity rootEntity = world.NewEntity();
    const Entity middleEntity = world.NewEntity();
    // The references are added by hand, as the lookup needs no spawned view.
    root.AddComponent<EntityRef>().Entity = rootEntity;
    middle.AddComponent<EntityRef>().Entity = middleEntity;
    middle.SetActive(false); // a collider on its way out may already be off

    ASSERT_NE(Modules::ViewHub::FindEntityRef(leaf), nullptr);
    // The leaf has no reference of its own. The middle object answers before the root because it
    // is nearer, even while inactive.
    EXPECT_EQ(Modules::ViewHub::FindEntityRef(leaf)->Entity, middleEntity);
    EXPECT_EQ(Modules::ViewHub::FindEntityRef(root)->Entity, rootEntity);
    EXPECT_EQ(Modules::ViewHub::FindEntityRef(runtime.CreateObject("Loose")), nullptr);
}

TEST(ViewHubProviderTest, ContributesAnEmptyGroupNamedAfterItsAsset) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("view_hub_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "configs");
    std::ofstream(folder / "configs" / "ViewHub.json") << R"({"type": "ViewHubProvider"})";
    Runtime runtime;
    Engine::Scene::DocumentStore store(runtime, folder);
    // The types have to be registered before the load, which finds the class by the "type" string.
    Modules::ViewHub::RegisterViewHubTypes(runtime.Types(), store.ConfigTypes());
    auto provider = store.Load<Modules::RootEcs::ISystemsProvider>("configs/ViewHub.json");
    ASSERT_TRUE(provider) << Engine::Scene::ProblemText(provider.Problems());

    World world;
    Engine::Ecs::EcsSystems endFrame(world, "EndFrame");
    Engine::Ecs::EcsSystems main(world);
    auto group = provider.Value().Instance()->GetSystems(world, endFrame, main);
    ASSERT_NE(group, nullptr);
    // The name comes from the file name ViewHub.json without its extension.
    EXPECT_EQ(group->Name(), "ViewHub");
    EXPECT_TRUE(group->Members().empty());
    // The provider gets the end-of-frame systems too, but must add nothing to them.
    EXPECT_TRUE(endFrame.Members().empty());

    // Made in code, it has no asset to be named after, so the group takes the type's name instead.
    Modules::ViewHub::ViewHubProvider inCode;
    EXPECT_EQ(inCode.GetSystems(world, endFrame, main)->Name(), "ViewHubProvider");
    std::filesystem::remove_all(folder);
}

} // namespace
