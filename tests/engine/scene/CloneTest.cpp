/*
 * Checks that Runtime::Instantiate turns an object tree into an independent copy. Described Refs
 * that point into the copied tree are moved to the matching part of the clone, while Refs to
 * anything else keep their target. Turret carries one field for each of these situations, and
 * Pinned stands for a component that cannot be copied. The other tests attach Recorders that write
 * their callbacks into a shared Journal, so the order of waking can be compared as a list. The
 * journal is declared before the Runtime in each of them, because the recorders hold on to it
 * until the Runtime is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "tests/engine/scene/SceneTestSupport.h"

using namespace Engine::Scene;
using Engine::Core::Quaternion;
using Engine::Core::Vector3;

namespace {

// A described struct inside a component: remapping has to descend into it to find the Ref it
// holds.
struct Aim {
    Ref<GameObject> Marker;
    float Range = 0;
    static void Describe(TypeDesc<Aim>& d) { d.Field("Marker", &Aim::Marker).Field("Range", &Aim::Range); }
};

class Turret : public Behaviour {
public:
    Ref<GameObject> Barrel; // inside the prefab
    Ref<GameObject> Target; // outside it
    Ref<Turret> Self;       // its own component
    std::vector<Ref<Transform>> Points;
    Aim Sight;
    Ref<GameObject> Undescribed; // not described: copied as is
    int Awakes = 0;

    // Decides which fields take part in remapping, not which are copied. Undescribed and Awakes
    // are missing here and still reach the clone with their values, but a Ref left out keeps
    // pointing at the original's objects.
    static void Describe(TypeDesc<Turret>& d) {
        d.Field("Barrel", &Turret::Barrel)
            .Field("Target", &Turret::Target)
            .Field("Self", &Turret::Self)
            .Field("Points", &Turret::Points)
            .Field("Sight", &Turret::Sight);
    }

protected:
    void Awake() override { ++Awakes; }
};

class Pinned : public Behaviour {
public:
    // Declaring the deleted copy constructor suppresses the implicit default one, which
    // AddComponent<Pinned>() needs.
    Pinned() = default;
    Pinned(const Pinned&) = delete; // cannot be cloned
};

} // namespace

TEST(SceneClone, RemapsInternalRefsAndKeepsExternalOnes) {
    Runtime rt;
    GameObject& outside = rt.CreateObject("enemy");
    GameObject& prefab = rt.CreateObject("turret");
    GameObject& barrel = rt.CreateObject("barrel", &prefab.GetTransform());
    GameObject& tip = rt.CreateObject("tip", &barrel.GetTransform());
    barrel.GetTransform().SetLocalPosition({0, 1, 0});
    barrel.SetLayer(5);
    barrel.SetTag("Gun");
    auto& turret = prefab.AddComponent<Turret>();
    turret.Barrel = barrel;
    turret.Target = outside;
    turret.Self = turret;
    // One target inside the prefab and one outside, so each element of the list has to be judged
    // by itself.
    turret.Points = {tip.GetTransform(), outside.GetTransform()};
    turret.Sight.Marker = tip;
    turret.Sight.Range = 12.5f;
    turret.Undescribed = barrel;

    GameObject& clone = rt.Instantiate(prefab);
    auto* copy = clone.GetComponent<Turret>();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, &turret);
    // The lookup is guarded so that a missing child reaches the assertion below as null and is not
    // dereferenced here.
    GameObject* cloneBarrel =
        clone.GetTransform().Find("barrel") ? &clone.GetTransform().Find("barrel")->GetGameObject() : nullptr;
    ASSERT_NE(cloneBarrel, nullptr);
    ASSERT_NE(cloneBarrel, &barrel);
    Transform* cloneTip = clone.GetTransform().Find("barrel/tip");
    ASSERT_NE(cloneTip, nullptr);

    EXPECT_EQ(copy->Barrel.Get(), cloneBarrel);
    EXPECT_EQ(copy->Target.Get(), &outside);
    EXPECT_EQ(copy->Self.Get(), copy);
    ASSERT_EQ(copy->Points.size(), 2u);
    EXPECT_EQ(copy->Points[0].Get(), cloneTip);
    EXPECT_EQ(copy->Points[1].Get(), &outside.GetTransform());
    EXPECT_EQ(copy->Sight.Marker.Get(), &cloneTip->GetGameObject());
    EXPECT_FLOAT_EQ(copy->Sight.Range, 12.5f);
    // Still the original's barrel, since the field is not described; compare Barrel above, which
    // had the same target and was remapped.
    EXPECT_EQ(copy->Undescribed.Get(), &barrel);

    // The original is untouched, the clone is whole and woke like a new object.
    EXPECT_EQ(turret.Barrel.Get(), &barrel);
    EXPECT_EQ(turret.Self.Get(), &turret);
    EXPECT_EQ(turret.Awakes, 1);
    EXPECT_EQ(copy->Awakes, 2); // the copied count plus its own Awake
    EXPECT_EQ(cloneBarrel->Layer(), 5);
    EXPECT_EQ(cloneBarrel->Tag(), "Gun");
    EXPECT_EQ(cloneBarrel->GetTransform().LocalPosition(), Vector3(0, 1, 0));
    EXPECT_EQ(clone.Name(), "turret");
    EXPECT_EQ(rt.ActiveScene().RootCount(), 3u); // enemy, turret, clone
    EXPECT_EQ(rt.FindObjectsOfType<Turret>().size(), 2u);

    // Destroying the original leaves the clone's own refs valid.
    rt.DestroyImmediate(prefab);
    EXPECT_EQ(copy->Barrel.Get(), cloneBarrel);
    // The original barrel was destroyed along with its parent, so this Ref now reads null.
    EXPECT_FALSE(copy->Undescribed); // pointed into the original
}

TEST(SceneClone, PlacementActivityAndUncopyableParts) {
    SceneTest::Journal journal;
    Runtime rt;
    GameObject& holder = rt.CreateObject("holder");
    holder.GetTransform().SetPosition({10, 0, 0});
    GameObject& prefab = rt.CreateObject("coin");
    prefab.GetTransform().SetLocalPosition({1, 2, 3});
    prefab.AddComponent<SceneTest::Recorder>(journal, false);
    prefab.AddComponent<Pinned>();
    // The prefab was active while its components were added, so its own Awake is already in the
    // journal. The clear below leaves only what the clones write.
    prefab.SetActive(false); // pools keep inactive templates

    journal.clear();
    Engine::Core::ScopedLogCapture log;
    // Given only a parent, the clone keeps the prefab's local pose: (1, 2, 3) under a holder at
    // (10, 0, 0) gives the world position (11, 2, 3). It also keeps the prefab's inactive flag, so
    // Awake waits for SetActive(true).
    GameObject& under = rt.Instantiate(prefab, &holder.GetTransform());
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Error), 1u); // Pinned left out, with a message
    EXPECT_EQ(under.GetComponent<Pinned>(), nullptr);
    EXPECT_FALSE(under.ActiveSelf());
    EXPECT_TRUE(journal.empty()); // inactive clone: no Awake yet
    EXPECT_EQ(under.GetTransform().Parent(), &holder.GetTransform());
    EXPECT_EQ(under.GetTransform().Position(), Vector3(11, 2, 3)); // local pose kept under the new parent
    under.SetActive(true);
    EXPECT_EQ(journal, (SceneTest::Journal{"coin:Awake", "coin:OnEnable"}));

    const Quaternion turn = Quaternion::Euler(0, 90, 0);
    // Passing a component returns the clone's counterpart of it. The position and rotation given
    // are in world space even with a parent: the clone lands at (0, 5, 0), where a local reading
    // would put it at (10, 5, 0).
    auto& recorder = rt.Instantiate(*prefab.GetComponent<SceneTest::Recorder>(), Vector3{0, 5, 0}, turn,
                                    &holder.GetTransform());
    EXPECT_NE(&recorder, prefab.GetComponent<SceneTest::Recorder>());
    EXPECT_TRUE(Vector3::Approximately(recorder.GetTransform().Position(), {0, 5, 0}));
    EXPECT_LT(Quaternion::Angle(recorder.GetTransform().Rotation(), turn), 1e-3f);
}

TEST(SceneClone, CloneOrderIsDeterministic) {
    // Each run has its own Runtime and journal, so nothing carries over and any difference must
    // come from the order of the callbacks.
    auto run = [] {
        SceneTest::Journal journal;
        Runtime rt;
        GameObject& prefab = rt.CreateObject("p");
        prefab.AddComponent<SceneTest::Recorder>(journal);
        for (int i = 0; i < 3; ++i) {
            GameObject& child = rt.CreateObject(std::to_string(i), &prefab.GetTransform());
            child.AddComponent<SceneTest::Recorder>(journal);
        }
        for (int i = 0; i < 3; ++i) {
            rt.Instantiate(prefab, Vector3{static_cast<float>(i), 0, 0}, Quaternion::Identity());
            rt.Tick(1.0 / 60.0);
        }
        return journal;
    };
    const SceneTest::Journal first = run();
    EXPECT_EQ(first, run());
    // Guards against two empty or nearly empty journals counting as equal. The prefab and its
    // three clones carry 16 recorders, so this asks for more than three entries from each on
    // average.
    EXPECT_GT(first.size(), 50u);
}

TEST(SceneClone, TemplatesStayDormantOutsideScenes) {
    SceneTest::Journal journal;
    Runtime rt;
    GameObject& prefab = rt.CreateTemplate("coin");
    prefab.AddComponent<SceneTest::Recorder>(journal, false);
    // A child created under a template is as dormant as the template, although CreateObject would
    // otherwise place it in a scene.
    GameObject& part = rt.CreateObject("shine", &prefab.GetTransform());
    part.AddComponent<SceneTest::Recorder>(journal, false);
    prefab.SetActive(true); // its own flag says active, yet storage keeps it asleep
    rt.Tick(0.02);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(prefab.ActiveInHierarchy());
    EXPECT_FALSE(prefab.GetScene().IsValid());
    EXPECT_EQ(rt.Find("coin"), nullptr);
    EXPECT_TRUE(rt.FindObjectsOfType<SceneTest::Recorder>(true).empty());
    EXPECT_EQ(rt.ActiveScene().RootCount(), 0u);

    // The clone leaves storage and wakes during the call, since the template's own flag is active.
    // The parent gets Awake and OnEnable before the child gets its first callback.
    GameObject& coin = rt.Instantiate(prefab);
    EXPECT_EQ(journal, (SceneTest::Journal{"coin:Awake", "coin:OnEnable", "shine:Awake", "shine:OnEnable"}));
    EXPECT_TRUE(coin.ActiveInHierarchy());
    EXPECT_EQ(coin.GetScene(), rt.ActiveScene());

    journal.clear();
    // Moving the template itself into a scene wakes it for the first time; the clone's Awake
    // before did not count for it.
    ASSERT_TRUE(rt.MoveToScene(prefab, rt.ActiveScene()));
    EXPECT_EQ(journal, (SceneTest::Journal{"coin:Awake", "coin:OnEnable", "shine:Awake", "shine:OnEnable"}));
    journal.clear();
    GameObject& again = rt.CreateTemplate("again");
    again.AddComponent<SceneTest::Recorder>(journal, false);
    EXPECT_TRUE(journal.empty());
}
