#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/scene/SceneTestSupport.h"

using namespace Engine::Scene;
using SceneTest::Journal;
using SceneTest::Recorder;

namespace {

struct Marker : Behaviour {};
struct SpecialMarker : Marker {};
struct IPing {
    virtual ~IPing() = default;
    virtual int Ping() const = 0;
};
struct Pinger : Behaviour, IPing {
    int Ping() const override { return 7; }
};

} // namespace

TEST(SceneScenes, ActiveSceneUnloadAndPersistentObjects) {
    Journal journal;
    Runtime rt;
    const Scene main = rt.ActiveScene();
    EXPECT_EQ(main.Name(), "Main");
    EXPECT_EQ(rt.CreateObject("a").GetScene(), main);

    const Scene level = rt.CreateScene("Level");
    EXPECT_EQ(rt.ActiveScene(), main); // creating does not activate
    ASSERT_TRUE(rt.SetActiveScene(level));
    GameObject& tile = rt.CreateObject("tile");
    tile.AddComponent<Recorder>(journal, false);
    GameObject& piece = rt.CreateObject("piece", &tile.GetTransform());
    EXPECT_EQ(piece.GetScene(), level); // children live in their root's scene
    GameObject& keeper = rt.CreateObject("keeper");
    GameObject& keeperChild = rt.CreateObject("keeperChild", &keeper.GetTransform());
    rt.DontDestroyOnLoad(keeper);
    EXPECT_TRUE(keeperChild.GetScene().IsPersistent());
    EXPECT_EQ(rt.LoadedSceneCount(), 2u); // the persistent scene is not listed
    EXPECT_EQ(rt.FindScene("Level"), level);
    EXPECT_FALSE(rt.FindScene("Nope").IsValid());

    Ref<GameObject> tileRef = tile, keeperRef = keeper;
    journal.clear();
    ASSERT_TRUE(rt.UnloadScene(level));
    EXPECT_EQ(journal, (Journal{"tile:OnDisable", "tile:OnDestroy"}));
    EXPECT_FALSE(tileRef);
    EXPECT_TRUE(keeperRef);
    EXPECT_FALSE(level.IsLoaded());
    EXPECT_TRUE(level.RootGameObjects().empty()); // an old handle is safe to read
    EXPECT_EQ(level.Name(), "");
    EXPECT_EQ(rt.ActiveScene(), main); // the active scene fell back to one still loaded
    EXPECT_EQ(rt.Find("keeper"), &keeper);

    Engine::Core::ScopedLogCapture log;
    EXPECT_FALSE(rt.UnloadScene(main));                 // the only loaded scene stays
    EXPECT_FALSE(rt.UnloadScene(rt.PersistentScene())); // so does the persistent one
    EXPECT_FALSE(rt.UnloadScene(level));                // already gone
    EXPECT_FALSE(rt.SetActiveScene(level));
    EXPECT_FALSE(rt.MoveToScene(keeperChild, main)); // not a root
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Error), 5u);

    // DontDestroyOnLoad on a child moves its whole hierarchy, with a warning.
    GameObject& holder = rt.CreateObject("holder");
    GameObject& inner = rt.CreateObject("inner", &holder.GetTransform());
    rt.DontDestroyOnLoad(inner);
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Warning), 1u);
    EXPECT_TRUE(holder.GetScene().IsPersistent());
    EXPECT_EQ(inner.GetTransform().Parent(), &holder.GetTransform());

    const Scene other = rt.CreateScene("Other");
    EXPECT_TRUE(rt.MoveToScene(keeper, other));
    EXPECT_EQ(keeperChild.GetScene(), other);
    EXPECT_EQ(other.RootGameObjects(), (std::vector<GameObject*>{&keeper}));
}

TEST(SceneScenes, QueriesAcrossScenesAndHierarchies) {
    Runtime rt;
    GameObject& a = rt.CreateObject("a");
    auto& markerA = a.AddComponent<Marker>();
    GameObject& b = rt.CreateObject("b", &a.GetTransform());
    auto& special = b.AddComponent<SpecialMarker>();
    GameObject& c = rt.CreateObject("c", &b.GetTransform());
    auto& markerC = c.AddComponent<Marker>();
    auto& pinger = c.AddComponent<Pinger>();
    const Scene second = rt.CreateScene("Second");
    rt.SetActiveScene(second);
    GameObject& d = rt.CreateObject("d");
    auto& markerD = d.AddComponent<Marker>();
    d.SetActive(false);

    EXPECT_EQ(rt.FindObjectsOfType<Marker>(), (std::vector<Marker*>{&markerA, &special, &markerC}));
    EXPECT_EQ(rt.FindObjectsOfType<Marker>(true),
              (std::vector<Marker*>{&markerA, &special, &markerC, &markerD}));
    EXPECT_EQ(rt.FindObjectOfType<SpecialMarker>(), &special);
    EXPECT_EQ(rt.Find("c"), &c);
    EXPECT_EQ(rt.Find("d"), nullptr);                   // inactive
    EXPECT_EQ(rt.FindObjectOfType<IPing>()->Ping(), 7); // interfaces match too

    EXPECT_EQ(a.GetComponent<Marker>(), &markerA);
    EXPECT_EQ(c.GetComponent<Behaviour>(), &markerC); // first found, in order
    EXPECT_EQ(c.GetComponents<Behaviour>(), (std::vector<Behaviour*>{&markerC, &pinger}));
    EXPECT_EQ(a.GetComponentInChildren<SpecialMarker>(), &special);
    EXPECT_EQ(a.GetComponentInChildren<Marker>(), &markerA); // itself first
    EXPECT_EQ(a.GetComponentsInChildren<Marker>(), (std::vector<Marker*>{&markerA, &special, &markerC}));
    EXPECT_EQ(c.GetComponentInParent<SpecialMarker>(), &special);
    EXPECT_EQ(markerC.GetComponentInParent<Marker>(), &markerC);
    EXPECT_EQ(c.GetComponentInParent<Pinger>(), &pinger);

    b.SetActive(false); // b and c drop out of the active-only searches
    EXPECT_EQ(a.GetComponentInChildren<SpecialMarker>(), nullptr);
    EXPECT_EQ(a.GetComponentInChildren<SpecialMarker>(true), &special);
    EXPECT_EQ(a.GetComponentsInChildren<Marker>().size(), 1u);
    EXPECT_EQ(c.GetComponentInParent<Marker>(), &markerA);
    EXPECT_EQ(c.GetComponentInParent<Marker>(true), &markerC);
    EXPECT_EQ(rt.FindObjectsOfType<Marker>().size(), 1u);

    int visited = 0;
    rt.ForEachObject([&](GameObject&) { ++visited; });
    EXPECT_EQ(visited, 4);
    // Visiting tolerates changes: destroyed objects are skipped, new ones are not visited.
    std::vector<std::string> names;
    rt.ForEachObject([&](GameObject& object) {
        names.push_back(object.Name());
        if (&object == &a) {
            rt.DestroyImmediate(b); // takes c with it
        }
        rt.CreateObject("new");
    });
    EXPECT_EQ(names, (std::vector<std::string>{"a", "d"}));

    GameObject& placed = rt.CreateObject("placed", rt.LoadedScenes().front());
    EXPECT_EQ(placed.GetScene(), rt.LoadedScenes().front());
    EXPECT_NE(rt.ActiveScene(), rt.LoadedScenes().front());
}

TEST(SceneObjects, NamesLayersTagsAndIds) {
    Runtime rt;
    GameObject& a = rt.CreateObject("a");
    GameObject& b = rt.CreateObject();
    EXPECT_EQ(b.Name(), "GameObject");
    EXPECT_LT(a.InstanceId(), b.InstanceId());
    EXPECT_LT(a.InstanceId(), a.GetTransform().InstanceId());
    b.SetName("b");
    EXPECT_EQ(rt.Find("b"), &b);
    a.SetLayer(11);
    EXPECT_EQ(a.Layer(), 11);
    {
        Engine::Core::ScopedLogCapture log;
        a.SetLayer(32);
        a.SetLayer(-1);
        EXPECT_EQ(log.Count(Engine::Core::LogLevel::Error), 2u);
    }
    EXPECT_EQ(a.Layer(), 11);
    EXPECT_TRUE(a.CompareTag("Untagged"));
    a.SetTag("Player");
    EXPECT_TRUE(a.CompareTag("Player"));
    EXPECT_EQ(&a.GetTransform().GetGameObject(), &a);
    EXPECT_EQ(&a.GetTransform().GetRuntime(), &rt);
}

namespace {

std::vector<std::string> RootNames(const Scene& scene) {
    std::vector<std::string> names;
    for (const GameObject* root : scene.RootGameObjects()) {
        names.push_back(root->Name());
    }
    return names;
}

// Its OnDestroy makes a new root: destroying a scene's roots must take the newcomers too.
struct SpawnOnDestroy : Behaviour {
    int* Left = nullptr;
    void OnDestroy() override {
        if (*Left > 0) {
            --*Left;
            GetRuntime().CreateObject("spawned", GetGameObject().GetScene()).AddComponent<SpawnOnDestroy>().Left = Left;
        }
    }
};

} // namespace

// Removing roots leaves holes that later compactions close: whatever the removal order and however
// many holes there are at the time, the roots read back in order and every query skips the holes.
TEST(SceneRoots, RemovalKeepsOrderThroughHolesAndCompaction) {
    Runtime rt;
    std::vector<GameObject*> roots;
    std::vector<std::string> expected;
    for (int i = 0; i < 100; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "r%d", i);
        roots.push_back(&rt.CreateObject(name));
        roots.back()->AddComponent<Marker>();
    }
    const Scene scene = rt.ActiveScene();
    const Scene other = rt.CreateScene("Other");
    GameObject& parent = *roots[97];
    // Oldest first (the front holes), every third one from the middle, a re-parent and a move to
    // another scene (both leave the root list), and the newest one.
    for (int i = 0; i < 100; ++i) {
        GameObject* root = roots[static_cast<std::size_t>(i)];
        if (i < 40) {
            rt.DestroyImmediate(*root);
        } else if (i % 3 == 0) {
            rt.DestroyImmediate(*root);
        } else if (i == 50) {
            root->GetTransform().SetParent(&parent.GetTransform());
        } else if (i == 52) {
            rt.MoveToScene(*root, other);
        } else if (i != 98) {
            expected.push_back(root->Name());
        }
    }
    // Queries and walks read the holes before any compaction hands the roots out.
    EXPECT_EQ(rt.FindObjectsOfType<Marker>().size(), expected.size() + 2 + 1); // r50 under r97, r98, r52
    EXPECT_EQ(rt.Find("r41"), roots[41]);
    EXPECT_EQ(rt.Find("r39"), nullptr);
    rt.DestroyImmediate(*roots[98]);
    EXPECT_EQ(RootNames(scene), expected);
    EXPECT_EQ(RootNames(other), (std::vector<std::string>{"r52"}));
    // Slots are right after a compaction: a sibling index, then removing from the middle again.
    EXPECT_EQ(roots[40]->GetTransform().SiblingIndex(), 0u);
    EXPECT_EQ(parent.GetTransform().SiblingIndex(), expected.size() - 1);
    rt.DestroyImmediate(*roots[43]);
    expected.erase(std::find(expected.begin(), expected.end(), "r43"));
    // A sibling index counts roots, not the hole r43 left: r47 lands fourth, and leaves cleanly.
    roots[47]->GetTransform().SetSiblingIndex(3);
    expected.erase(std::find(expected.begin(), expected.end(), "r47"));
    expected.insert(expected.begin() + 3, "r47");
    EXPECT_EQ(RootNames(scene), expected);
    EXPECT_EQ(roots[47]->GetTransform().SiblingIndex(), 3u);
    // A re-ordered root (its slot goes stale) still leaves cleanly.
    roots[44]->GetTransform().SetAsLastSibling();
    rt.DestroyImmediate(*roots[44]);
    expected.erase(std::find(expected.begin(), expected.end(), "r44"));
    GameObject& fresh = rt.CreateObject("fresh");
    expected.push_back("fresh");
    EXPECT_EQ(RootNames(scene), expected);
    EXPECT_EQ(fresh.GetTransform().SiblingIndex(), expected.size() - 1);
    rt.Tick(1.0 / 60.0);
    EXPECT_EQ(RootNames(scene), expected);
}

// Unloading a scene of many roots, oldest first, while OnDestroy keeps adding roots to it: every
// root goes, the ones added during the unload included, and each OnDestroy runs once.
TEST(SceneRoots, UnloadTakesRootsAddedDuringIt) {
    Runtime rt;
    const Scene level = rt.CreateScene("Level");
    rt.SetActiveScene(level);
    int left = 40;
    for (int i = 0; i < 200; ++i) {
        rt.CreateObject("piece").AddComponent<SpawnOnDestroy>().Left = &left;
    }
    const std::size_t before = rt.ObjectCount();
    EXPECT_TRUE(rt.UnloadScene(level));
    EXPECT_EQ(left, 0);
    EXPECT_FALSE(level.IsLoaded());
    EXPECT_EQ(rt.ObjectCount(), before - 200); // the 40 spawned ones went too
}

// Services are found by their exact type (a const-qualified request finds the same one); setting
// again replaces, null removes, and types that were never set read null.
TEST(SceneServices, LookupByExactType) {
    struct First {};
    struct Second {};
    struct Derived : First {};
    Runtime rt;
    First first;
    First other;
    Second second;
    rt.Services().Set(&first);
    rt.Services().Set(&second);
    EXPECT_EQ(rt.Services().Get<First>(), &first);
    EXPECT_EQ(rt.Services().Get<const First>(), &first);
    EXPECT_EQ(rt.Services().Get<Second>(), &second);
    EXPECT_EQ(rt.Services().Get<Derived>(), nullptr);
    rt.Services().Set(&other);
    EXPECT_EQ(rt.Services().Get<First>(), &other);
    rt.Services().Set<First>(nullptr);
    EXPECT_EQ(rt.Services().Get<First>(), nullptr);
    EXPECT_EQ(rt.Services().Get<Second>(), &second);
}
