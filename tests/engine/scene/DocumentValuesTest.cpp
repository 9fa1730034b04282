// Values in documents: what a hand-written scene means, and round trips of every field kind through
// the writer and the loader.

#include <gtest/gtest.h>

#include "engine/scene/DocumentWriter.h"
#include "tests/engine/scene/DocumentTestSupport.h"

using namespace DocTest;

namespace {

const char* const ConfigText = R"({"type": "TestConfig", "Level": 3, "Kind": "Swim", "Names": ["x", "y"],
    "Prefab": "prefabs/crate.json", "Next": "configs/next.json"})";
const char* const NextConfigText = R"({"type": "TestConfig", "Level": 4})";
const char* const CratePrefab = R"({"type": "Prefab", "objects": [{"name": "Crate", "components": [{"type": "Marker"}]}]})";

class DocumentValuesTest : public DocumentFixture {
protected:
    void SetUp() override {
        // References are paths resolved on load, so the order of these writes doesn't matter. All
        // three files must exist before a test loads game.json, which names the other two.
        Write("configs/game.json", ConfigText);
        Write("configs/next.json", NextConfigText);
        Write("prefabs/crate.json", CratePrefab);
    }
};

} // namespace

TEST_F(DocumentValuesTest, HandWrittenSceneMeansWhatItSays) {
    // The text uses the forms a person may write: a comment, a whole number as 3.0, an enum by
    // number, references by id and a Limits without Max. The checks below show what each one turns
    // into.
    Write("levels/a.json", R"({
      // Comments are allowed: these files are written by hand.
      "type": "Scene",
      "objects": [
        {"id": "root", "name": "Root", "layer": 11, "tag": "Ground",
         "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
        {"id": "child", "name": "Child", "parent": "root", "active": false,
         "components": [{"type": "Marker", "id": "mark", "Value": 7}]},
        {"name": "Probe", "components": [{"type": "Probe", "enabled": false,
          "Flag": true, "Count": 3.0, "Speed": 2, "Label": "hi", "Offset": [1, 2], "Goal": [4, 5, 6],
          "Facing": [0, 0, 0, 1], "Kind": 4, "Target": "child", "Buddy": "child",
          "Weights": [0.5, 1], "Stops": ["root", null], "Limits": {"Min": -1, "Steps": [1, 2]},
          "Bands": [{"Max": 3}], "Prefab": "prefabs/crate.json", "Config": "configs/game.json"}]}
      ]})");
    Scene scene = LoadScene("levels/a.json");
    // The child has a parent and so isn't a root. Roots keep document order, which the indexing
    // below relies on: Root is 0 and Probe is 1.
    ASSERT_EQ(scene.RootCount(), 2u);
    GameObject& root = *scene.RootGameObjects()[0];
    EXPECT_EQ(root.Name(), "Root");
    EXPECT_EQ(root.Layer(), 11);
    EXPECT_EQ(root.Tag(), "Ground");
    EXPECT_EQ(root.GetTransform().LocalPosition(), Vector3(1, 2, 3));
    // The document gives three angles while the object holds a quaternion, so the two rotations
    // are compared by the angle between them, with a small tolerance for rounding in the
    // conversion.
    EXPECT_NEAR(Quaternion::Angle(root.GetTransform().LocalRotation(), Quaternion::Euler(0, 90, 0)), 0.0f, 1e-3f);
    EXPECT_EQ(root.GetTransform().LocalScale(), Vector3(2, 2, 2));
    ASSERT_EQ(root.GetTransform().ChildCount(), 1u);
    GameObject& child = root.GetTransform().GetChild(0)->GetGameObject();
    EXPECT_FALSE(child.ActiveSelf());
    ASSERT_NE(child.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(child.GetComponent<Marker>()->Value, 7);

    const Probe& probe = *scene.RootGameObjects()[1]->GetComponent<Probe>();
    // The enabled key isn't part of Probe's Describe; it sits beside the described fields and sets
    // the state of the component itself.
    EXPECT_FALSE(probe.Enabled());
    EXPECT_TRUE(probe.Flag);
    EXPECT_EQ(probe.Count, 3);
    EXPECT_EQ(probe.Speed, 2.0f);
    EXPECT_EQ(probe.Label, "hi");
    EXPECT_EQ(probe.Offset, Vector2(1, 2));
    EXPECT_EQ(probe.Goal, Vector3(4, 5, 6));
    EXPECT_EQ(probe.Kind, Mode::Swim); // by number
    EXPECT_EQ(probe.Target.Get(), &child);
    EXPECT_EQ(probe.Buddy.Get(), child.GetComponent<Marker>()); // an object id stands for its Marker
    EXPECT_EQ(probe.Weights, (std::vector<float>{0.5f, 1.0f}));
    ASSERT_EQ(probe.Stops.size(), 2u);
    EXPECT_EQ(probe.Stops[0].Get(), &root);
    // A null keeps its place in the list, so there are two stops and not one.
    EXPECT_EQ(probe.Stops[1].Get(), nullptr);
    EXPECT_EQ(probe.Limits.Min, -1.0f);
    EXPECT_EQ(probe.Limits.Max, 1.0f); // unwritten fields keep their defaults
    EXPECT_EQ(probe.Limits.Steps, (std::vector<int>{1, 2}));
    ASSERT_EQ(probe.Bands.size(), 1u);
    EXPECT_EQ(probe.Bands[0].Max, 3.0f);
    ASSERT_NE(probe.Prefab.Get(), nullptr);
    EXPECT_EQ(probe.Prefab->Name(), "Crate");
    ASSERT_NE(probe.Config.Get(), nullptr);
    EXPECT_EQ(probe.Config->Level, 3);
    EXPECT_EQ(probe.Config->Kind, Mode::Swim);
    ASSERT_NE(probe.Config->Next.Get(), nullptr);
    EXPECT_EQ(probe.Config->Next->Level, 4);
    EXPECT_EQ(probe.Config->Prefab.Get(), probe.Prefab.Get()); // one template per path
}

TEST_F(DocumentValuesTest, EveryFieldKindSurvivesWriteAndLoad) {
    // Loaded first so the probe has real documents to hold; the reload must then give back these
    // same two instances.
    auto prefab = Store->Load<GameObject>("prefabs/crate.json");
    auto config = Store->Load<TestConfig>("configs/game.json");
    ASSERT_TRUE(prefab.Ok() && config.Ok());

    Scene original = Rt.CreateScene("original");
    Rt.SetActiveScene(original);
    GameObject& root = Rt.CreateObject("Root");
    root.SetLayer(5);
    root.SetTag("Player");
    // 0.1 and 0.001 have no exact binary form, so such values come back unchanged only if the
    // writer gives enough digits; nine significant ones restore any float.
    root.GetTransform().SetLocalPosition({0.1f, -2.5f, 1e-3f});
    root.GetTransform().SetLocalRotation(Quaternion::Euler(10, 20, 30));
    root.GetTransform().SetLocalScale({1, 3, 1});
    GameObject& child = Rt.CreateObject("Child/With Slash", &root.GetTransform());
    child.SetActive(false);
    Marker& marker = child.AddComponent<Marker>();
    marker.Value = -9;
    Probe& probe = root.AddComponent<Probe>();
    probe.SetEnabled(false);
    probe.Flag = true;
    probe.Count = -123456;
    probe.Speed = 0.1f + 0.2f; // not a short decimal
    // Holds a quote, which has to be escaped in JSON, and a character that takes two bytes in
    // UTF-8.
    probe.Label = "quote \" and unicode \xC3\xA9";
    probe.Offset = {1.5f, -0.25f};
    probe.Goal = {3.14159274f, 2.71828175f, -1e-7f};
    probe.Facing = Quaternion::Euler(33, 44, 55);
    probe.Kind = Mode::Swim;
    probe.Target = &child;
    probe.Buddy = &marker;
    probe.Weights = {1.0f / 3.0f, 7.0f};
    // The empty reference sits in the middle, so a writer or loader that dropped it would shift
    // the child from place 2 to place 1.
    probe.Stops = {Ref<GameObject>(&root), Ref<GameObject>(), Ref<GameObject>(&child)};
    probe.Limits = {-1.0f, 2.0f, {4, 5}};
    probe.Bands = {{0.0f, 1.0f, {}}, {2.0f, 3.0f, {9}}};
    probe.Prefab = prefab.Value();
    probe.Config = config.Value();

    // Only the root is passed; the child comes along as part of its hierarchy. Target, Buddy and
    // Stops point into that same tree, so the saved document can resolve them by itself.
    auto written = WriteObjectDocument(Rt.Types(), {&root}, "Scene", "levels/saved.json");
    ASSERT_TRUE(written.Ok()) << ProblemText(written.Problems());
    Write("levels/saved.json", DocumentText(written.Value()));

    // The original objects stay alive in their own scene, so fields can be compared with their
    // source, and a reference that still led to the old child would be caught.
    Scene loaded = LoadScene("levels/saved.json");
    ASSERT_EQ(loaded.RootCount(), 1u);
    GameObject& root2 = *loaded.RootGameObjects()[0];
    EXPECT_EQ(root2.Name(), "Root");
    EXPECT_EQ(root2.Layer(), 5);
    EXPECT_EQ(root2.Tag(), "Player");
    EXPECT_EQ(root2.GetTransform().LocalPosition(), root.GetTransform().LocalPosition());
    const Quaternion q1 = root.GetTransform().LocalRotation();
    const Quaternion q2 = root2.GetTransform().LocalRotation();
    // Compared part by part with ==, because an angle check with a tolerance would hide digits
    // lost in the text.
    EXPECT_TRUE(q1.x == q2.x && q1.y == q2.y && q1.z == q2.z && q1.w == q2.w);
    EXPECT_EQ(root2.GetTransform().LocalScale(), Vector3(1, 3, 1));
    ASSERT_EQ(root2.GetTransform().ChildCount(), 1u);
    // Fetched by index, since Find would take the slash in this name as a step down to a child.
    GameObject& child2 = root2.GetTransform().GetChild(0)->GetGameObject();
    EXPECT_EQ(child2.Name(), "Child/With Slash");
    EXPECT_FALSE(child2.ActiveSelf());
    EXPECT_EQ(child2.GetComponent<Marker>()->Value, -9);

    const Probe& p = *root2.GetComponent<Probe>();
    EXPECT_FALSE(p.Enabled());
    EXPECT_EQ(p.Flag, probe.Flag);
    EXPECT_EQ(p.Count, probe.Count);
    EXPECT_EQ(p.Speed, probe.Speed); // bit for bit
    EXPECT_EQ(p.Label, probe.Label);
    EXPECT_EQ(p.Offset, probe.Offset);
    EXPECT_EQ(p.Goal, probe.Goal);
    EXPECT_TRUE(p.Facing.x == probe.Facing.x && p.Facing.y == probe.Facing.y && p.Facing.z == probe.Facing.z &&
                p.Facing.w == probe.Facing.w);
    EXPECT_EQ(p.Kind, Mode::Swim);
    EXPECT_EQ(p.Target.Get(), &child2); // references land on the loaded objects
    EXPECT_EQ(p.Buddy.Get(), child2.GetComponent<Marker>());
    EXPECT_EQ(p.Weights, probe.Weights);
    ASSERT_EQ(p.Stops.size(), 3u);
    EXPECT_EQ(p.Stops[0].Get(), &root2);
    EXPECT_EQ(p.Stops[1].Get(), nullptr);
    EXPECT_EQ(p.Stops[2].Get(), &child2);
    EXPECT_EQ(p.Limits.Steps, probe.Limits.Steps);
    ASSERT_EQ(p.Bands.size(), 2u);
    EXPECT_EQ(p.Bands[1].Steps, std::vector<int>{9});
    EXPECT_EQ(p.Prefab, probe.Prefab); // the same loaded document
    EXPECT_EQ(p.Config, probe.Config);

    // Writing what was loaded gives the same document again.
    auto again = WriteObjectDocument(Rt.Types(), {&root2}, "Scene");
    ASSERT_TRUE(again.Ok());
    // The two runs cover different objects in different scenes, so nothing in the document may
    // depend on addresses or on the scene. This also covers values not checked one by one above,
    // such as Limits.Min.
    EXPECT_EQ(again.Value(), written.Value());
}

TEST_F(DocumentValuesTest, ConfigAssetsRoundTripAndAreSharedPerPath) {
    auto config = Store->Load<TestConfig>("configs/game.json");
    ASSERT_TRUE(config.Ok()) << ProblemText(config.Problems());
    EXPECT_EQ(config.Value()->AssetPath(), "configs/game.json");
    // The store tidies a path before looking it up: ./configs//game.json becomes
    // configs/game.json. Without that, one file would load as two instances, and a change to one
    // would not show in the other.
    auto again = Store->Load<TestConfig>("./configs//game.json");
    ASSERT_TRUE(again.Ok());
    EXPECT_EQ(again.Value().Get(), config.Value().Get());

    auto written = WriteConfigDocument(Store->ConfigTypes(), *config.Value().Get());
    ASSERT_TRUE(written.Ok());
    Write("configs/copy.json", DocumentText(written.Value()));
    auto copy = Store->Load<TestConfig>("configs/copy.json");
    ASSERT_TRUE(copy.Ok()) << ProblemText(copy.Problems());
    // Equal content isn't enough to share: copy.json is another path and so another instance.
    EXPECT_NE(copy.Value().Get(), config.Value().Get());
    EXPECT_EQ(copy.Value()->Level, 3);
    EXPECT_EQ(copy.Value()->Names, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(copy.Value()->Prefab, config.Value()->Prefab);
    EXPECT_EQ(copy.Value()->Next, config.Value()->Next);
}

TEST_F(DocumentValuesTest, ConfigsAreReachedThroughTheInterfacesTheyImplement) {
    Write("configs/greeter.json", R"({"type": "GreeterConfig", "Text": "hello"})");
    Write("configs/holder.json", R"({"type": "GreeterHolder", "Greeter": "configs/greeter.json"})");
    // game.json is a valid document, but a TestConfig doesn't implement IGreeter, so only the
    // reference to it is wrong.
    Write("configs/bad.json", R"({"type": "GreeterHolder", "Greeter": "configs/game.json"})");
    auto holder = Store->Load<GreeterHolder>("configs/holder.json");
    ASSERT_TRUE(holder.Ok()) << ProblemText(holder.Problems());
    ASSERT_NE(holder.Value()->Greeter.Get(), nullptr);
    EXPECT_EQ(holder.Value()->Greeter.Instance()->Greet(), "hello");
    auto direct = Store->Load<GreeterConfig>("configs/greeter.json");
    ASSERT_TRUE(direct.Ok());
    // Greet ran once, through the holder; a second copy of the asset would still show 0 here.
    EXPECT_EQ(direct.Value()->Calls, 1); // the same shared instance

    auto bad = Store->Load<GreeterHolder>("configs/bad.json");
    ASSERT_FALSE(bad.Ok());
    // The problem is placed at the field that holds the reference, not in game.json, and its
    // message names both the type wanted and the type found.
    EXPECT_EQ(bad.Problems().front().Pointer, "/Greeter");
    EXPECT_EQ(bad.Problems().front().Message,
              "expected a IGreeter document, found configs/game.json (a TestConfig)");
}
