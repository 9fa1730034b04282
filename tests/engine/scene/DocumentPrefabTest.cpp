// Prefabs: templates outside every scene, instances cloned with remapped references, overrides of
// any field inside an instance, nesting.

#include <gtest/gtest.h>

#include "tests/engine/scene/DocumentTestSupport.h"

using namespace DocTest;

namespace {

// A wheel: a hub with a Marker, a spoke that points back at the hub.
const char* const Wheel = R"({"type": "Prefab", "objects": [
    {"id": "wheel", "name": "Wheel", "components": [{"type": "Probe", "id": "probe", "Target": "hub", "Count": 1}]},
    {"id": "hub", "name": "Hub", "parent": "wheel", "components": [{"type": "Marker", "id": "mark", "Value": 1}]},
    {"id": "spoke", "name": "Spoke", "parent": "hub", "position": [0, 1, 0],
     "components": [{"type": "Marker", "Value": 10}, {"type": "Marker", "Value": 11}]}
]})";

// A car with two wheels; the front one tuned through overrides.
const char* const Car = R"({"type": "Prefab", "objects": [
    {"id": "car", "name": "Car"},
    {"id": "front", "prefab": "prefabs/wheel.json", "parent": "car", "name": "Front", "position": [0, 0, 1],
     "overrides": [
        {"target": "mark", "Value": 2},
        {"target": "spoke", "component": "Marker", "index": 1, "Value": 12},
        {"target": "spoke", "active": false}
     ]},
    {"id": "back", "prefab": "prefabs/wheel.json", "parent": "car", "name": "Back", "position": [0, 0, -1]}
]})";

class DocumentPrefabTest : public DocumentFixture {
protected:
    void SetUp() override {
        // Files are written before any test loads them. The car names the wheel by path, so
        // car.json loads only while prefabs/wheel.json is present and valid.
        Write("prefabs/wheel.json", Wheel);
        Write("prefabs/car.json", Car);
    }
};

} // namespace

TEST_F(DocumentPrefabTest, TemplateIsInactiveAndInNoScene) {
    auto wheel = Store->Load<GameObject>("prefabs/wheel.json");
    ASSERT_TRUE(wheel.Ok()) << ProblemText(wheel.Problems());
    const GameObject& original = *wheel.Value().Get();
    EXPECT_EQ(original.Name(), "Wheel");
    // The wheel document sets no active flag, so the object's own flag stays true and only the
    // hierarchy state is off. That is why the clone below comes up active without being switched
    // on.
    EXPECT_TRUE(original.ActiveSelf());
    EXPECT_FALSE(original.ActiveInHierarchy());
    EXPECT_FALSE(original.GetScene().IsValid());
    EXPECT_EQ(original.GetTransform().Parent(), nullptr);
    EXPECT_TRUE(Rt.FindObjectsOfType<Probe>(true).empty()); // queries never see templates

    // The internal reference of a clone points into the clone, not the template.
    GameObject& clone = Rt.Instantiate(original);
    EXPECT_TRUE(clone.ActiveInHierarchy());
    EXPECT_EQ(clone.GetScene(), Rt.ActiveScene());
    const Probe& probe = *clone.GetComponent<Probe>();
    ASSERT_NE(probe.Target.Get(), nullptr);
    // Child 0 of the wheel is the hub, which the probe's Target names by id. Addresses are
    // compared because the template's hub has the same name and would pass a check by name.
    EXPECT_EQ(probe.Target.Get(), &clone.GetTransform().GetChild(0)->GetGameObject());
}

TEST_F(DocumentPrefabTest, OverridesChangeOnlyTheirInstance) {
    auto car = Store->Load<GameObject>("prefabs/car.json");
    ASSERT_TRUE(car.Ok()) << ProblemText(car.Problems());
    const Transform& t = car.Value()->GetTransform();
    ASSERT_EQ(t.ChildCount(), 2u);
    const GameObject& front = t.GetChild(0)->GetGameObject();
    const GameObject& back = t.GetChild(1)->GetGameObject();
    EXPECT_EQ(front.Name(), "Front");
    EXPECT_EQ(front.GetTransform().LocalPosition(), Vector3(0, 0, 1));
    EXPECT_EQ(back.Name(), "Back");

    const GameObject& frontHub = front.GetTransform().Find("Hub")->GetGameObject();
    // The override's target is the component id mark, so it needs no component type or index;
    // Value goes from 1 to 2.
    EXPECT_EQ(frontHub.GetComponent<Marker>()->Value, 2);
    const GameObject& frontSpoke = front.GetTransform().Find("Hub/Spoke")->GetGameObject();
    EXPECT_FALSE(frontSpoke.ActiveSelf());
    std::vector<Marker*> spokeMarkers = frontSpoke.GetComponents<Marker>();
    ASSERT_EQ(spokeMarkers.size(), 2u);
    EXPECT_EQ(spokeMarkers[0]->Value, 10);
    // The spoke's Markers have no ids, so the override picks one by type and index, counted from
    // 0: index 1 turns 11 into 12 and leaves 10 alone.
    EXPECT_EQ(spokeMarkers[1]->Value, 12);

    const GameObject& backSpoke = back.GetTransform().Find("Hub/Spoke")->GetGameObject();
    EXPECT_TRUE(backSpoke.ActiveSelf());
    // The back wheel has no overrides, so it must still read 11 here and 1 on its hub; if both
    // wheels shared objects, these would be 12 and 2.
    EXPECT_EQ(backSpoke.GetComponents<Marker>()[1]->Value, 11);
    EXPECT_EQ(back.GetTransform().Find("Hub")->GetGameObject().GetComponent<Marker>()->Value, 1);

    // The wheel template itself is untouched by the car's overrides.
    auto wheel = Store->Load<GameObject>("prefabs/wheel.json");
    ASSERT_TRUE(wheel.Ok());
    EXPECT_EQ(wheel.Value()->GetTransform().Find("Hub")->GetGameObject().GetComponent<Marker>()->Value, 1);
}

TEST_F(DocumentPrefabTest, NestedInstancesAreAddressedByIdPaths) {
    // Each step of a target names an id inside the prefab reached so far: front is an id in
    // car.json, probe one in wheel.json. This lets a scene override fields two prefabs down.
    Write("levels/a.json", R"({"type": "Scene", "objects": [
        {"id": "car", "prefab": "prefabs/car.json", "name": "Racer",
         "overrides": [{"target": "front/probe", "Count": 5}, {"target": "back/hub", "name": "Back Hub"}]},
        {"name": "Driver", "components": [{"type": "Probe",
          "Target": "car/front/spoke", "Buddy": "car/back/mark", "Stops": ["car", "car/front"]}]}
    ]})");
    Scene scene = LoadScene("levels/a.json");
    ASSERT_EQ(scene.RootCount(), 2u);
    GameObject& racer = *scene.RootGameObjects()[0];
    EXPECT_EQ(racer.Name(), "Racer");
    GameObject& front = racer.GetTransform().Find("Front")->GetGameObject();
    GameObject& back = racer.GetTransform().Find("Back")->GetGameObject();
    EXPECT_EQ(front.GetComponent<Probe>()->Count, 5);
    EXPECT_EQ(back.GetComponent<Probe>()->Count, 1);
    // Find goes by name and not by id, so the renamed hub answers to Back Hub, while the front one
    // is still found as Hub below.
    EXPECT_NE(back.GetTransform().Find("Back Hub"), nullptr);
    // The wheels' own references were remapped into this scene's copies.
    EXPECT_EQ(front.GetComponent<Probe>()->Target.Get(), &front.GetTransform().GetChild(0)->GetGameObject());

    const Probe& driver = *scene.RootGameObjects()[1]->GetComponent<Probe>();
    // The id path car/front/spoke leaves out the hub, although the spoke is the hub's child: it
    // steps through prefab instances, not parents. Find walks the hierarchy by name and so needs
    // Hub/Spoke.
    EXPECT_EQ(driver.Target.Get(), &front.GetTransform().Find("Hub/Spoke")->GetGameObject());
    EXPECT_EQ(driver.Buddy.Get(), back.GetTransform().Find("Back Hub")->GetGameObject().GetComponent<Marker>());
    ASSERT_EQ(driver.Stops.size(), 2u);
    EXPECT_EQ(driver.Stops[0].Get(), &racer);
    // The id of an instance entry stands for the root object of its clone: car gives the racer,
    // car/front the front wheel.
    EXPECT_EQ(driver.Stops[1].Get(), &front);
}

TEST_F(DocumentPrefabTest, InstancesCanGainComponentsAndChildren) {
    Write("levels/a.json", R"({"type": "Scene", "objects": [
        {"id": "w", "prefab": "prefabs/wheel.json", "components": [{"type": "Journal", "Note": "added"}]},
        {"name": "Cap", "parent": "w/hub"}
    ]})");
    Scene scene = LoadScene("levels/a.json");
    // Cap has its own entry in the scene, yet its parent w/hub lies inside the instance, so the
    // wheel stays the only root.
    ASSERT_EQ(scene.RootCount(), 1u);
    GameObject& wheel = *scene.RootGameObjects()[0];
    ASSERT_NE(wheel.GetComponent<Journal>(), nullptr);
    EXPECT_EQ(wheel.GetComponent<Journal>()->Note, "added");
    EXPECT_NE(wheel.GetTransform().Find("Hub/Cap"), nullptr);
}

TEST_F(DocumentPrefabTest, ABrokenNestedPrefabFailsItsUsersWithItsOwnLines) {
    // Replaces the good wheel from SetUp before anything is loaded, so the store meets only the
    // broken one.
    Write("prefabs/wheel.json", R"({"type": "Prefab", "objects": [{"name": "Wheel", "scale": "big"}]})");
    auto car = Store->Load<GameObject>("prefabs/car.json");
    ASSERT_FALSE(car.Ok());
    const DocumentProblems& problems = car.Problems();
    ASSERT_GE(problems.size(), 2u) << ProblemText(problems);
    EXPECT_EQ(problems[0].File, Store->DisplayPath("prefabs/wheel.json"));
    EXPECT_EQ(problems[0].Pointer, "/objects/0/scale");
    EXPECT_EQ(problems[1].File, Store->DisplayPath("prefabs/car.json"));
    // The cause comes first, then the place that uses it. Index 1 is the front wheel's entry,
    // since the car itself is object 0.
    EXPECT_EQ(problems[1].Pointer, "/objects/1/prefab");
    // A failed load must leave nothing behind in the store, neither the wheel that broke nor the
    // car that needed it.
    EXPECT_FALSE(Store->IsLoaded("prefabs/car.json"));
    EXPECT_FALSE(Store->IsLoaded("prefabs/wheel.json"));
}
