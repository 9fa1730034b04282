#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/support/AllocationCounter.h"

using namespace Engine::Scene;
using SceneTest::Journal;
using SceneTest::Recorder;

namespace {

// Destroys a target (or itself) from its Update, immediately or deferred.
class Destroyer : public Behaviour {
public:
    Destroyer(GameObject* target, bool immediate) : _target(target), _immediate(immediate) {}
    int Updates = 0;

protected:
    void Update() override {
        ++Updates;
        if (_done) {
            return;
        }
        _done = true;
        GameObject& target = _target != nullptr ? *_target : GetGameObject();
        if (_immediate) {
            GetRuntime().DestroyImmediate(target);
        } else {
            GetRuntime().Destroy(target);
        }
    }

private:
    GameObject* _target;
    bool _immediate;
    bool _done = false;
};

class Counter : public Behaviour {
public:
    int Updates = 0;

protected:
    void Update() override { ++Updates; }
};

} // namespace

TEST(SceneDestroy, DeferredDestroyWaitsForTheEndOfTheFrame) {
    Journal journal;
    Runtime rt;
    GameObject& parent = rt.CreateObject("parent");
    parent.AddComponent<Recorder>(journal, false);
    GameObject& child = rt.CreateObject("child", &parent.GetTransform());
    child.AddComponent<Recorder>(journal, false);
    Ref<GameObject> parentRef = parent;
    Ref<GameObject> childRef = child;
    Ref<Recorder> childRecorder = child.GetComponent<Recorder>();
    Ref<Transform> childTransform = child.GetTransform();
    rt.Tick(0.01);

    rt.Destroy(parent);
    rt.Destroy(parent);     // repeated requests are harmless
    EXPECT_TRUE(parentRef); // still there until step 8
    EXPECT_TRUE(parent.IsDestroyPending());
    EXPECT_EQ(rt.Find("parent"), nullptr); // but global queries no longer see it
    EXPECT_EQ(rt.Find("child"), nullptr);
    EXPECT_TRUE(rt.FindObjectsOfType<Recorder>().empty());
    EXPECT_EQ(rt.ObjectCount(), 2u);

    journal.clear();
    rt.Tick(0.01);
    EXPECT_EQ(journal,
              (Journal{"parent:OnDisable", "child:OnDisable", "parent:OnDestroy", "child:OnDestroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(childRecorder);
    EXPECT_FALSE(childTransform);
    EXPECT_EQ(rt.ObjectCount(), 0u);
    EXPECT_TRUE(rt.ActiveScene().RootGameObjects().empty());
}

TEST(SceneDestroy, ImmediateDestroyAndComponents) {
    Journal journal;
    Runtime rt;
    GameObject& object = rt.CreateObject("o");
    auto& first = object.AddComponent<Recorder>(journal, false);
    object.AddComponent<Counter>();
    Ref<Recorder> firstRef = first;

    // A component alone, deferred: still found until the frame ends.
    rt.Destroy(first);
    EXPECT_EQ(object.GetComponent<Recorder>(), &first);
    journal.clear();
    rt.Tick(0.01);
    EXPECT_EQ(journal, (Journal{"o:Start", "o:OnDisable", "o:OnDestroy"})); // alive until step 8
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(object.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(object.Components().size(), 2u); // Transform and Counter

    // A Transform cannot go.
    {
        Engine::Core::ScopedLogCapture log;
        rt.Destroy(object.GetTransform());
        rt.DestroyImmediate(object.GetTransform());
        EXPECT_EQ(log.Count(Engine::Core::LogLevel::Error), 2u);
    }
    rt.Tick(0.01);
    EXPECT_EQ(&object.GetTransform(), object.GetComponent<Transform>());

    // The object at once: Refs null on return, a pending deferred request is dropped safely.
    Ref<GameObject> objectRef = object;
    rt.Destroy(object);
    rt.DestroyImmediate(object);
    EXPECT_FALSE(objectRef);
    EXPECT_EQ(rt.ObjectCount(), 0u);
    rt.Tick(0.01); // the stale request must not touch freed memory (sanitizer build)
}

TEST(SceneDestroy, DestroyingFromUpdateIsSafe) {
    struct Case {
        bool immediate;
        bool self;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        Runtime rt;
        GameObject& victim = rt.CreateObject("victim");
        auto& victimCounter = victim.AddComponent<Counter>();
        GameObject& killer = rt.CreateObject("killer");
        killer.AddComponent<Destroyer>(c.self ? nullptr : &victim, c.immediate);
        GameObject& after = rt.CreateObject("after");
        auto& afterCounter = after.AddComponent<Counter>();
        Ref<GameObject> killerRef = killer, victimRef = victim;
        Ref<Counter> victimCounterRef = victimCounter;

        rt.Tick(0.01);
        EXPECT_EQ(afterCounter.Updates, 1); // behaviours after the destroyed one still run
        EXPECT_EQ(killerRef.IsAlive(), !c.self);
        EXPECT_EQ(victimRef.IsAlive(), c.self);
        if (!c.self && !c.immediate) {
            EXPECT_FALSE(victimCounterRef); // went at the end of the frame, after its own Update ran
        }
        rt.Tick(0.01);
        EXPECT_EQ(afterCounter.Updates, 2);
    }
}

TEST(SceneDestroy, RefsNeverDangle) {
    Ref<GameObject> outlives;
    Ref<Behaviour> base;
    {
        Runtime rt;
        GameObject& object = rt.CreateObject("o");
        outlives = object;
        Ref<Counter> counter = object.AddComponent<Counter>();
        base = counter; // converts to a base type, sharing the target
        EXPECT_EQ(base.Get(), counter.Get());
        EXPECT_TRUE(base == counter);
        Ref<Counter> copy = counter;
        copy.Reset();
        EXPECT_TRUE(counter);
        EXPECT_FALSE(copy);

        // A Ref taken during OnDestroy reads null once the destroy completes.
        struct Late : Behaviour {
            Ref<GameObject>* Out;
            void OnDestroy() override { *Out = GetGameObject(); }
        };
        GameObject& other = rt.CreateObject("other");
        Ref<GameObject> late;
        other.AddComponent<Late>().Out = &late;
        rt.DestroyImmediate(other);
        EXPECT_FALSE(late);
    }
    EXPECT_FALSE(outlives); // the runtime is gone; the Ref reads null instead of dangling
    EXPECT_FALSE(base);
    EXPECT_TRUE(outlives == nullptr);
}

namespace {

// Destroys another tree from its own OnDestroy.
class TakesAnotherAlong : public Behaviour {
public:
    GameObject* Other = nullptr;

protected:
    void OnDestroy() override {
        if (Other != nullptr) GetRuntime().DestroyImmediate(*Other);
    }
};

GameObject& MakeTree(Runtime& runtime, int children) {
    GameObject& root = runtime.CreateObject("root");
    for (int i = 0; i < children; ++i) runtime.CreateObject("child").GetTransform().SetParent(&root.GetTransform());
    return root;
}

} // namespace

// Destroying trees, also one from another's OnDestroy, frees them all, and once the runtime has
// destroyed trees that size it allocates nothing more to destroy them (its lists keep their room).
TEST(SceneDestroy, DestroyingTreesFreesThemAllAndAllocatesNothingOnceWarm) {
    Runtime runtime;
    auto round = [&runtime]() {
        std::vector<GameObject*> roots;
        for (int i = 0; i < 20; ++i) roots.push_back(&MakeTree(runtime, 12));
        for (int i = 0; i < 20; i += 2) {
            auto& along = roots[static_cast<std::size_t>(i)]->AddComponent<TakesAnotherAlong>();
            along.Other = roots[static_cast<std::size_t>(i + 1)];
        }
        runtime.Tick(0.016);
        const long before = Quorvel::Testing::AllocationCount();
        for (int i = 0; i < 20; i += 2) runtime.DestroyImmediate(*roots[static_cast<std::size_t>(i)]);
        const long made = Quorvel::Testing::AllocationCount() - before;
        EXPECT_EQ(runtime.ObjectCount(), 0u);
        return made;
    };
    round(); // warms the runtime's lists
    EXPECT_EQ(round(), 0);
}
