#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/scene/SceneTestSupport.h"

using namespace Engine::Scene;
using Engine::Core::Quaternion;
using Engine::Core::Vector3;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectSameRotation(Quaternion a, Quaternion b) {
    EXPECT_LT(Quaternion::Angle(a, b), 1e-2f);
}

} // namespace

TEST(SceneTransform, WorldPoseFollowsTheParentChain) {
    Runtime rt;
    Transform& parent = rt.CreateObject("parent").GetTransform();
    Transform& child = rt.CreateObject("child", &parent).GetTransform();
    Transform& grandchild = rt.CreateObject("grandchild", &child).GetTransform();
    parent.SetLocalPosition({1, 2, 3});
    parent.SetLocalRotation(Quaternion::Euler(0, 90, 0)); // +x turns to -z
    parent.SetLocalScale({2, 2, 2});
    child.SetLocalPosition({1, 0, 0});
    child.SetLocalScale({3, 1, 1});
    grandchild.SetLocalPosition({0, 0, 1});

    // Closed forms: p + R * (s * local).
    ExpectNear(child.Position(), {1, 2, 1});
    ExpectNear(grandchild.Position(), Vector3{1, 2, 1} + Quaternion::Euler(0, 90, 0) * Vector3{0, 0, 2});
    ExpectNear(child.LossyScale(), {6, 2, 2});
    ExpectNear(child.Forward(), Vector3::Right());
    ExpectNear(child.Right(), Vector3::Back());
    ExpectNear(child.Up(), Vector3::Up());

    // Cached world values follow a change higher up (the dirty flag reaches every descendant).
    parent.SetPosition({0, 0, 0});
    ExpectNear(child.Position(), {0, 0, -2});
    parent.Rotate({0, -90, 0});
    ExpectNear(child.Position(), {2, 0, 0});
    ExpectSameRotation(grandchild.Rotation(), Quaternion::Identity());

    // Round trips through the matrices.
    const Vector3 local{0.5f, -1, 2};
    ExpectNear(child.InverseTransformPoint(child.TransformPoint(local)), local);
    ExpectNear(child.TransformDirection(Vector3::Forward()), child.Forward());
    ExpectNear(child.InverseTransformDirection(child.Forward()), Vector3::Forward());
    ExpectNear(child.TransformVector({1, 0, 0}), {6, 0, 0});

    // World setters under a rotated, scaled parent read back exactly.
    child.SetPosition({5, 6, 7});
    ExpectNear(child.Position(), {5, 6, 7});
    child.SetRotation(Quaternion::Euler(10, 20, 30));
    ExpectSameRotation(child.Rotation(), Quaternion::Euler(10, 20, 30));
}

// A move marks only what a read cleaned since the last mark: whichever part of a chain was read
// last, and in whatever order reads and moves come, every read sees the chain's current pose.
TEST(SceneTransform, EveryReadSeesTheLastMoveWhicheverDescendantsWereReadBefore) {
    enum class Read { None, Child, Grandchild, Both };
    for (const Read before : {Read::None, Read::Child, Read::Grandchild, Read::Both}) {
        Runtime rt;
        Transform& parent = rt.CreateObject("parent").GetTransform();
        Transform& child = rt.CreateObject("child", &parent).GetTransform();
        Transform& grandchild = rt.CreateObject("grandchild", &child).GetTransform();
        child.SetLocalPosition({1, 0, 0});
        grandchild.SetLocalPosition({0, 0, 1});
        for (int step = 1; step <= 3; ++step) {
            if (before == Read::Child || before == Read::Both)
                ExpectNear(child.Position(), {step - 1.0f + 1, 0, 0});
            if (before == Read::Grandchild || before == Read::Both)
                ExpectNear(grandchild.Position(), {step - 1.0f + 1, 0, 1});
            parent.SetPosition({static_cast<float>(step), 0, 0});
            parent.SetPosition({static_cast<float>(step), 0, 0}); // a second mark before any read
        }
        ExpectNear(grandchild.Position(), {4, 0, 1});
        ExpectNear(child.Position(), {4, 0, 0});
    }

    // A root read (clean) and then put under a parent keeps following the parent.
    Runtime rt;
    Transform& parent = rt.CreateObject("parent").GetTransform();
    Transform& root = rt.CreateObject("root").GetTransform();
    Transform& sibling = rt.CreateObject("sibling", &parent).GetTransform();
    ExpectNear(root.Position(), {0, 0, 0});
    ExpectNear(sibling.Position(), {0, 0, 0});
    parent.SetPosition({0, 5, 0}); // marks the sibling it read
    root.SetParent(&parent, false);
    ExpectNear(root.Position(), {0, 5, 0});
    parent.SetPosition({0, 7, 0});
    ExpectNear(root.Position(), {0, 7, 0});
    ExpectNear(sibling.Position(), {0, 7, 0});
}

TEST(SceneTransform, ReparentingWithAndWithoutKeepingTheWorldPose) {
    Runtime rt;
    Transform& parent = rt.CreateObject("parent").GetTransform();
    parent.SetPositionAndRotation({10, 0, 0}, Quaternion::Euler(0, 90, 0));
    parent.SetLocalScale({2, 2, 2});
    Transform& item = rt.CreateObject("item").GetTransform();
    item.SetPositionAndRotation({10, 0, 4}, Quaternion::Euler(0, 45, 0));
    item.SetLocalScale({4, 4, 4});

    item.SetParent(&parent); // keeps the world pose
    ExpectNear(item.Position(), {10, 0, 4});
    ExpectSameRotation(item.Rotation(), Quaternion::Euler(0, 45, 0));
    ExpectNear(item.LossyScale(), {4, 4, 4});
    ExpectNear(item.LocalPosition(), {-2, 0, 0}); // (0, 0, 4) in the parent's turned, doubled frame
    ExpectNear(item.LocalScale(), {2, 2, 2});
    EXPECT_EQ(parent.ChildCount(), 1u);
    EXPECT_EQ(parent.GetChild(0), &item);
    EXPECT_EQ(rt.ActiveScene().RootCount(), 1u);

    item.SetParent(nullptr); // back to a root, world pose kept
    ExpectNear(item.Position(), {10, 0, 4});
    ExpectNear(item.LocalScale(), {4, 4, 4});
    EXPECT_EQ(rt.ActiveScene().RootCount(), 2u);

    item.SetLocalPosition({1, 0, 0});
    item.SetLocalScale({1, 1, 1});
    item.SetParent(&parent, false); // keeps the local values instead
    ExpectNear(item.LocalPosition(), {1, 0, 0});
    ExpectNear(item.Position(), {10, 0, -2});
    ExpectNear(item.LossyScale(), {2, 2, 2});

    // Cycles and other runtimes are refused without changing anything.
    Engine::Core::ScopedLogCapture log;
    parent.SetParent(&item);
    parent.SetParent(&parent);
    Runtime other;
    item.SetParent(&other.CreateObject("foreign").GetTransform());
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Error), 3u);
    EXPECT_EQ(parent.Parent(), nullptr);
    EXPECT_EQ(item.Parent(), &parent);
    EXPECT_EQ(parent.GetChild(3), nullptr); // out of range: null and an error
}

TEST(SceneTransform, ReparentingChangesActivityAndSceneLists) {
    SceneTest::Journal journal;
    Runtime rt;
    GameObject& off = rt.CreateObject("off");
    off.SetActive(false);
    GameObject& item = rt.CreateObject("item");
    item.AddComponent<SceneTest::Recorder>(journal, false);
    journal.clear();
    item.GetTransform().SetParent(&off.GetTransform());
    EXPECT_FALSE(item.ActiveInHierarchy());
    item.GetTransform().SetParent(nullptr);
    EXPECT_EQ(journal, (SceneTest::Journal{"item:OnDisable", "item:OnEnable"}));

    Transform& root = rt.CreateObject("root").GetTransform();
    Transform& a = rt.CreateObject("a", &root).GetTransform();
    Transform& b = rt.CreateObject("b", &root).GetTransform();
    Transform& c = rt.CreateObject("c", &root).GetTransform();
    rt.CreateObject("leaf", &b);
    c.SetAsFirstSibling();
    EXPECT_EQ(root.Children(), (std::vector<Transform*>{&c, &a, &b}));
    EXPECT_EQ(a.SiblingIndex(), 1u);
    b.SetSiblingIndex(0);
    EXPECT_EQ(root.Children(), (std::vector<Transform*>{&b, &c, &a}));
    EXPECT_EQ(root.Find("b/leaf")->Name(), "leaf");
    EXPECT_EQ(root.Find("leaf"), nullptr); // direct children only
    EXPECT_EQ(root.Find("b/nope"), nullptr);
    root.SetAsFirstSibling();
    EXPECT_EQ(rt.ActiveScene().RootGameObjects().front(), &root.GetGameObject());
    EXPECT_TRUE(b.IsChildOf(root));
    EXPECT_EQ(&root.Find("b/leaf")->Root(), &root);
}

TEST(SceneTransform, LookAtTranslateRotate) {
    Runtime rt;
    Transform& t = rt.CreateObject("t").GetTransform();
    t.SetPosition({1, 0, 1});
    t.LookAt(Vector3{4, 0, 5});
    ExpectNear(t.Forward(), Vector3{3, 0, 4}.Normalized());
    ExpectNear(t.Up(), Vector3::Up());
    t.LookAt(Vector3{1, 0, 1}); // onto itself: no change, no NaN
    ExpectNear(t.Forward(), Vector3{3, 0, 4}.Normalized());

    t.SetRotation(Quaternion::Euler(0, 90, 0));
    t.Translate({0, 0, 2}); // along its own forward (+x)
    ExpectNear(t.Position(), {3, 0, 1});
    t.Translate({0, 0, 2}, Space::World);
    ExpectNear(t.Position(), {3, 0, 3});
    t.Rotate({0, 90, 0});
    ExpectNear(t.Forward(), Vector3::Back());
    t.RotateAround({0, 0, 0}, Vector3::Up(), 90);
    ExpectNear(t.Position(), {3, 0, -3});
    t.Rotate(Vector3::Right(), 90, Space::World);
    ExpectNear(t.Up(), Vector3::Forward()); // a world pitch of +90 tips up onto +z
}
