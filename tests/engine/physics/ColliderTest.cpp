// Colliders: shapes from transforms (offsets, rotation, scale, parents), descriptions, documents,
// clones, bad sizes, and worlds made before or after their colliders.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace PhysicsTest;
using Engine::Core::LogLevel;
using Engine::Core::ScopedLogCapture;
namespace Geo = Engine::Physics::Geometry;

namespace {
void ExpectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_TRUE(Vector3::Approximately(a, b, 1e-4f)) << what << ": (" << a.x << ", " << a.y << ", " << a.z
                                                     << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}
} // namespace

TEST(PhysicsCollider, ShapesFollowTheTransform) {
    Runtime rt;
    GameObject& parent = rt.CreateObject("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0)); // local +z -> world +x... see below
    parent.GetTransform().SetLocalScale({2, 2, 2});
    GameObject& object = rt.CreateObject("object", &parent.GetTransform());
    object.GetTransform().SetLocalScale({1, 3, 0.5f});

    // Sphere: centre offset moves with rotation and scale; radius takes the largest axis scale.
    auto& sphere = object.AddComponent<SphereCollider>();
    sphere.Center = {0, 0, 1};
    sphere.Radius = 0.5f;
    const Geo::Shape s = sphere.WorldShape();
    ASSERT_EQ(s.Type, ShapeType::Sphere);
    ExpectNear(s.AsSphere.Center, parent.GetTransform().TransformPoint({0, 0, 0.5f}), "sphere centre");
    ExpectNear(s.AsSphere.Center, {11, 0, 0}, "sphere centre, by hand"); // yaw 90: +z goes to +x
    EXPECT_NEAR(s.AsSphere.Radius, 0.5f * 6.0f, 1e-4f);

    // Box: size per axis times the lossy scale, axes from the world rotation.
    auto& box = object.AddComponent<BoxCollider>();
    box.Size = {1, 1, 2};
    const Geo::Shape b = box.WorldShape();
    ASSERT_EQ(b.Type, ShapeType::Box);
    ExpectNear(b.AsBox.HalfExtents, {1, 3, 1}, "box half extents");
    ExpectNear(b.AsBox.Axes[2], {1, 0, 0}, "box forward axis");

    // Capsule along x: its height scales with x (2), its radius with max(y, z) = 6.
    auto& capsule = object.AddComponent<CapsuleCollider>();
    capsule.Direction = CapsuleDirection::X;
    capsule.Radius = 0.25f;
    capsule.Height = 4.0f;
    const Geo::Shape c = capsule.WorldShape();
    ASSERT_EQ(c.Type, ShapeType::Capsule);
    EXPECT_NEAR(c.AsCapsule.Radius, 1.5f, 1e-4f);
    EXPECT_NEAR((c.AsCapsule.B - c.AsCapsule.A).Magnitude(), 2.0f * (4.0f - 1.5f),
                1e-4f); // 8 long minus caps
    ExpectNear((c.AsCapsule.B - c.AsCapsule.A).Normalized(), {0, 0, -1},
               "capsule axis"); // local +x -> world -z
    // A capsule shorter than its width is a sphere.
    capsule.Height = 0.1f;
    ExpectNear(capsule.WorldShape().AsCapsule.A, capsule.WorldShape().AsCapsule.B, "short capsule");

    // Negative scale counts as positive.
    object.GetTransform().SetLocalScale({-1, -3, -0.5f});
    EXPECT_NEAR(sphere.WorldShape().AsSphere.Radius, 3.0f, 1e-4f);
}

TEST(PhysicsCollider, ChangesReachTheWorldAtTheNextStepWithoutAMove) {
    // A small centred sphere on a root that keeps its cells takes the step's short path; every
    // change to what its world shape comes from must still show at the next step, and undoing it
    // at the one after. The ray passes just above the sphere and hits only while it is grown or
    // raised; none of the changes moves it to other cells.
    struct Case {
        const char* Name;
        std::function<void(GameObject& ball, GameObject& stand, bool on)> Change;
    };
    auto sphere = [](GameObject& ball) -> SphereCollider& { return *ball.GetComponent<SphereCollider>(); };
    const Case cases[] = {
        {"radius", [&](GameObject& b, GameObject&, bool on) { sphere(b).Radius = on ? 0.3f : 0.25f; }},
        {"centre", [&](GameObject& b, GameObject&, bool on) { sphere(b).Center = {0, on ? 0.05f : 0.0f, 0}; }},
        {"uniform scale",
         [](GameObject& b, GameObject&, bool on) { b.GetTransform().SetLocalScale(Vector3::One() * (on ? 1.2f : 1.0f)); }},
        {"one axis scaled",
         [](GameObject& b, GameObject&, bool on) { b.GetTransform().SetLocalScale({1, 1, on ? 1.2f : 1.0f}); }},
        {"negative scale",
         [](GameObject& b, GameObject&, bool on) { b.GetTransform().SetLocalScale({on ? -1.2f : 1.0f, 1, 1}); }},
        {"parent", [](GameObject& b, GameObject& stand, bool on) {
             b.GetTransform().SetParent(on ? &stand.GetTransform() : nullptr, false); // local pose kept
         }}};
    for (const Case& c : cases) {
        PhysicsScene s;
        s.World.Settings().CellSize = 1.0f;
        GameObject& stand = s.Rt.CreateObject("stand");
        stand.GetTransform().SetPosition({0, 0.05f, 0});
        GameObject& ball = s.Add("ball", {0.5f, 0.5f, 0.5f}, PhysicsScene::Sphere(0.25f));
        auto hits = [&] {
            RaycastHit hit;
            return s.World.Raycast({-10, 0.77f, 0.5f}, {1, 0, 0}, hit) && hit.Collider->Name() == "ball";
        };
        s.World.Step();
        s.World.Step();
        EXPECT_FALSE(hits()) << c.Name << ": as made";
        c.Change(ball, stand, true);
        s.World.Step();
        EXPECT_TRUE(hits()) << c.Name << ": changed";
        s.World.Step();
        EXPECT_TRUE(hits()) << c.Name << ": a step later";
        c.Change(ball, stand, false);
        s.World.Step();
        EXPECT_FALSE(hits()) << c.Name << ": undone";
    }
    // A collider that takes a freed slot starts from its own shape, not the one the slot held.
    PhysicsScene s;
    s.World.Settings().CellSize = 1.0f;
    GameObject& old = s.Add("old", {0.5f, 0.5f, 0.5f}, PhysicsScene::Sphere(0.25f));
    s.World.Step();
    old.GetComponent<SphereCollider>()->SetEnabled(false);
    GameObject& next = s.Add("next", {0.5f, 0.5f, 0.5f}, PhysicsScene::Sphere(0.3f));
    s.World.Step();
    s.World.Step();
    RaycastHit hit;
    ASSERT_TRUE(s.World.Raycast({-10, 0.77f, 0.5f}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.Collider->Name(), next.Name());
}

TEST(PhysicsCollider, DescriptionsSetEveryShapeBeforeItJoins) {
    PhysicsScene s;
    GameObject& o = s.Rt.CreateObject("o");
    Collider& sphere = AddCollider(o, {.Shape = ShapeType::Sphere, .Radius = 2.0f, .IsTrigger = true});
    Collider& box = AddCollider(o, {.Shape = ShapeType::Box, .Center = {1, 0, 0}, .Size = {2, 3, 4}});
    Collider& capsule = AddCollider(
        o, {.Shape = ShapeType::Capsule, .Radius = 0.3f, .Height = 3.0f, .Direction = CapsuleDirection::Z});
    EXPECT_TRUE(sphere.IsTrigger);
    EXPECT_EQ(static_cast<SphereCollider&>(sphere).Radius, 2.0f);
    EXPECT_EQ(static_cast<BoxCollider&>(box).Size, (Vector3{2, 3, 4}));
    EXPECT_EQ(box.Center, (Vector3{1, 0, 0}));
    EXPECT_EQ(static_cast<CapsuleCollider&>(capsule).Direction, CapsuleDirection::Z);
    EXPECT_EQ(s.World.ColliderCount(), 3u);
    // Joined with its real size: a ray at 1.9 from the centre hits the sphere before any step.
    EXPECT_TRUE(s.World.Raycast({1.9f, 5, 0}, {0, -1, 0}, 10.0f, LayerMask::Everything()));
    // Defaults of components made without a description.
    EXPECT_EQ(o.AddComponent<SphereCollider>().Radius, 0.5f);
    EXPECT_EQ(o.AddComponent<CapsuleCollider>().Height, 2.0f);
    EXPECT_EQ(o.AddComponent<BoxCollider>().Size, (Vector3{1, 1, 1}));
}

TEST(PhysicsCollider, BadSizesCountAsZeroWithOneError) {
    PhysicsScene s;
    ScopedLogCapture log;
    GameObject& o = s.Rt.CreateObject("crate");
    auto& box = o.AddComponent<BoxCollider>();
    box.Size = {1, -2, std::numeric_limits<float>::quiet_NaN()};
    s.World.Step();
    s.World.Step();
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "BoxCollider: Size.y"));
    EXPECT_EQ(log.Lines()[0].Context, "crate");
    ExpectNear(box.WorldShape().AsBox.HalfExtents, {0.5f, 0, 0}, "flattened box");
    // A non-finite pose keeps the collider out of contacts and rays, with one error.
    GameObject& lost = s.Add("lost", {0, 0, 0}, PhysicsScene::Sphere(1.0f), true);
    lost.GetTransform().SetPosition({std::numeric_limits<float>::infinity(), 0, 0});
    log.Clear();
    s.World.Step();
    s.World.Step();
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("not finite"));
    EXPECT_EQ(s.World.ContactCount(), 0u);
}

TEST(PhysicsCollider, ClonesJoinOnTheirOwnWithTheSameSettings) {
    PhysicsScene s;
    GameObject& original = s.Add("piece", {0, 0, 0}, PhysicsScene::Sphere(0.75f, true));
    GameObject& clone = s.Rt.Instantiate(original, Vector3{5, 0, 0}, Quaternion::Identity());
    auto* copy = clone.GetComponent<SphereCollider>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Radius, 0.75f);
    EXPECT_TRUE(copy->IsTrigger);
    EXPECT_EQ(copy->World(), &s.World);
    EXPECT_EQ(s.World.ColliderCount(), 2u);
    RaycastHit hit;
    ASSERT_TRUE(s.World.Raycast({5, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.Collider, copy);
    EXPECT_NEAR(hit.Distance, 4.25f, 1e-4f);
}

TEST(PhysicsCollider, WorldsMadeLaterTakeInWhatIsActiveAndDetachWhenGone) {
    Runtime rt;
    GameObject& a = rt.CreateObject("a");
    a.AddComponent<Rigidbody>();
    auto& active = a.AddComponent<SphereCollider>();
    GameObject& b = rt.CreateObject("b");
    auto& disabled = b.AddComponent<SphereCollider>();
    disabled.SetEnabled(false);
    EXPECT_EQ(active.World(), nullptr);
    {
        PhysicsWorld world(rt);
        EXPECT_EQ(PhysicsWorld::Find(rt), &world);
        EXPECT_EQ(active.World(), &world);
        EXPECT_EQ(disabled.World(), nullptr);
        EXPECT_EQ(world.ColliderCount(), 1u);
        EXPECT_EQ(world.BodyCount(), 1u);
        EXPECT_EQ(active.AttachedRigidbody(), a.GetComponent<Rigidbody>());
        EXPECT_EQ(disabled.AttachedRigidbody(), nullptr);

        ScopedLogCapture log;
        PhysicsWorld second(rt);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "already has a PhysicsWorld"));
        EXPECT_EQ(PhysicsWorld::Find(rt), &world);
    }
    EXPECT_EQ(PhysicsWorld::Find(rt), nullptr);
    EXPECT_EQ(active.World(), nullptr);
    rt.Tick(0.02); // colliders without a world just sit there
    rt.DestroyImmediate(a);
}

TEST(PhysicsCollider, DocumentsKnowThePhysicsComponents) {
    Engine::Scene::TypeRegistry registry;
    RegisterPhysicsTypes(registry);
    const Engine::Scene::ComponentType* capsule = registry.FindComponent("CapsuleCollider");
    ASSERT_NE(capsule, nullptr);
    ASSERT_NE(capsule->Fields, nullptr);
    std::vector<std::string> fields;
    for (const auto& f : capsule->Fields->Fields) {
        fields.push_back(f.Name);
    }
    EXPECT_EQ(fields, (std::vector<std::string>{"Center", "IsTrigger", "Radius", "Height", "Direction"}));
    ASSERT_NE(registry.FindComponent("SphereCollider"), nullptr);
    ASSERT_NE(registry.FindComponent("BoxCollider"), nullptr);
    ASSERT_NE(registry.FindComponent("Rigidbody"), nullptr);
    // Added by name, a collider joins the world like any other.
    PhysicsScene s;
    GameObject& o = s.Rt.CreateObject("from a document");
    ASSERT_NE(o.AddComponent(*capsule), nullptr);
    EXPECT_EQ(s.World.ColliderCount(), 1u);
}

TEST(PhysicsLayers, NamesAndMasks) {
    LayerNames names;
    EXPECT_EQ(names.NameOf(0), "Default");
    EXPECT_EQ(names.LayerOf("Ignore Raycast"), IgnoreRaycastLayer);
    ScopedLogCapture log;
    EXPECT_TRUE(names.SetName(11, "Ground"));
    EXPECT_FALSE(names.SetName(12, "Ground"));
    EXPECT_FALSE(names.SetName(32, "Sky"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_EQ(names.Mask({"Ground"}), LayerMask(2048u));
    EXPECT_EQ(names.Mask({"Ground", "Default", "Nope"}), LayerMask(2049u));
    EXPECT_TRUE(log.Contains("no layer is named \"Nope\""));

    EXPECT_FALSE(names.SetAll({"Default", "A", "A"}, "assets/layers.json"));
    EXPECT_TRUE(log.Contains("LayerNames (assets/layers.json): [2] \"A\" repeats the name of layer 1"));
    EXPECT_EQ(names.LayerOf("Ground"), 11) << "a refused table changes nothing";
    EXPECT_TRUE(names.SetAll({"Default", "Water", "", "Player"}));
    EXPECT_EQ(names.LayerOf("Player"), 3);
    EXPECT_EQ(names.LayerOf("Ground"), -1);
    EXPECT_EQ(names.NameOf(40), "");

    EXPECT_TRUE(LayerMask::DefaultRaycastLayers().Contains(0));
    EXPECT_FALSE(LayerMask::DefaultRaycastLayers().Contains(IgnoreRaycastLayer));
    EXPECT_EQ(LayerMask::FromLayer(-1), LayerMask::Nothing());
    EXPECT_FALSE(LayerMask::Everything().Contains(32));
}
