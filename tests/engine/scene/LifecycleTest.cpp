#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "tests/engine/scene/SceneTestSupport.h"

using namespace Engine::Scene;
using SceneTest::Journal;
using SceneTest::Recorder;
using SceneTest::RecordingService;

namespace {

// Writes each step of the frame it can observe; destroys a marked object and queues an end-of-frame
// action from Update, and starts a routine and a delayed call once.
class FrameProbe : public Behaviour {
public:
    FrameProbe(Journal& journal, GameObject* doomed) : _journal(&journal), _doomed(doomed) {}

protected:
    void Start() override {
        StartRoutine(Loop());
        Invoke([this] { _journal->push_back("Invoke"); }, 0.0f);
    }
    void FixedUpdate() override { _journal->push_back("FixedUpdate"); }
    void Update() override {
        _journal->push_back("Update");
        if (_doomed != nullptr) {
            GetRuntime().Destroy(*_doomed);
            _doomed = nullptr;
            GetRuntime().AfterFrame([this] { _journal->push_back("AfterFrame"); });
        }
    }
    void LateUpdate() override { _journal->push_back("LateUpdate"); }

private:
    Routine Loop() {
        for (;;) {
            co_await NextFrame();
            _journal->push_back("Routine");
        }
    }

    Journal* _journal;
    GameObject* _doomed;
};

class Spawner : public Behaviour {
public:
    enum class When { FixedUpdate, Update, LateUpdate };
    Spawner(Journal& journal, When when) : _journal(&journal), _when(when) {}

protected:
    void FixedUpdate() override { SpawnIf(When::FixedUpdate); }
    void Update() override { SpawnIf(When::Update); }
    void LateUpdate() override { SpawnIf(When::LateUpdate); }

private:
    void SpawnIf(When when) {
        if (when == _when && !_spawned) {
            _spawned = true;
            GetRuntime().CreateObject("spawned").AddComponent<Recorder>(*_journal);
        }
    }
    Journal* _journal;
    When _when;
    bool _spawned = false;
};

Journal Without(const Journal& journal, const std::string& prefix) {
    Journal kept;
    for (const std::string& line : journal) {
        if (line.rfind(prefix, 0) != 0) {
            kept.push_back(line);
        }
    }
    return kept;
}

} // namespace

TEST(SceneFrame, StepsRunInDesignOrder) {
    Journal journal;
    Runtime rt;
    RecordingService service(journal);
    rt.AddFrameService(service);
    GameObject& doomed = rt.CreateObject("doomed");
    doomed.AddComponent<Recorder>(journal, false);
    rt.CreateObject("probe").AddComponent<FrameProbe>(journal, &doomed);
    journal.clear();

    rt.Tick(0.02); // one fixed step at 50 Hz
    const Journal first = {"PollInput",        "DispatchUi",       "doomed:Start",  "FixedUpdate",
                           "PhysicsStep",      "Update",           "AdvanceTweens", "LateUpdate",
                           "doomed:OnDisable", "doomed:OnDestroy", "AfterFrame",    "Render"};
    EXPECT_EQ(journal, first);

    journal.clear();
    rt.Tick(0.02); // routines and delayed calls resume in a later frame, between tweens and LateUpdate
    const Journal second = {"PollInput",     "DispatchUi", "FixedUpdate", "PhysicsStep", "Update",
                            "AdvanceTweens", "Routine",    "Invoke",      "LateUpdate",  "Render"};
    EXPECT_EQ(journal, second);
}

TEST(SceneFrame, FixedStepsPerFrame) {
    struct Case {
        double frameSeconds;
        int frames;
        int expectedSteps;
    };
    // 1/60 s frames against a 0.02 s step: each frame has 0 or 1 steps, 50 in a second.
    // 0.1 s frames: 5 per frame. A 1 s hitch is capped (0.333 s) and then by the step limit.
    const Case cases[] = {{0.02, 50, 50}, {1.0 / 60.0, 60, 50}, {0.1, 10, 50}};
    for (const Case& c : cases) {
        Runtime rt;
        int steps = 0;
        struct Counter : IFrameService {
            int* Steps;
            float Seen = 0;
            void PhysicsStep(float dt) override {
                ++*Steps;
                Seen = dt;
            }
        } counter;
        counter.Steps = &steps;
        rt.AddFrameService(counter);
        int maxInFrame = 0, minInFrame = 1000;
        for (int frame = 0; frame < c.frames; ++frame) {
            const int before = steps;
            rt.Tick(c.frameSeconds);
            maxInFrame = std::max(maxInFrame, steps - before);
            minInFrame = std::min(minInFrame, steps - before);
        }
        EXPECT_NEAR(steps, c.expectedSteps, 1) << c.frameSeconds;
        EXPECT_FLOAT_EQ(counter.Seen, 0.02f);
        if (c.frameSeconds == 0.02) {
            EXPECT_EQ(minInFrame, 1);
            EXPECT_EQ(maxInFrame, 1);
        } else if (c.frameSeconds < 0.02) {
            EXPECT_EQ(minInFrame, 0);
            EXPECT_EQ(maxInFrame, 1);
        } else {
            EXPECT_EQ(minInFrame, 5);
            EXPECT_EQ(maxInFrame, 5);
        }
        rt.RemoveFrameService(counter);
    }

    Journal journal;
    Runtime rt;
    rt.CreateObject("b").AddComponent<Recorder>(journal);
    rt.SetMaxFixedStepsPerFrame(4);
    journal.clear();
    rt.Tick(1.0); // a long hitch: at most 4 steps, and the backlog does not carry over
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b:FixedUpdate"), 4);
    journal.clear();
    rt.Tick(0.02);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b:FixedUpdate"), 1);
}

TEST(SceneLifecycle, ActivatingAParentWakesTheHierarchy) {
    Journal journal;
    Runtime rt;
    GameObject& parent = rt.CreateObject("parent");
    parent.SetActive(false);
    parent.AddComponent<Recorder>(journal, false);
    GameObject& child = rt.CreateObject("child", &parent.GetTransform());
    child.AddComponent<Recorder>(journal, false);
    GameObject& sleeper = rt.CreateObject("sleeper", &parent.GetTransform());
    auto& disabled = sleeper.AddComponent<Recorder>(journal, false);
    disabled.SetEnabled(false);
    EXPECT_TRUE(journal.empty()); // nothing wakes under an inactive parent
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());

    parent.SetActive(true);
    // Parent first, each behaviour's Awake then OnEnable; a disabled behaviour wakes but is not enabled.
    EXPECT_EQ(journal,
              (Journal{"parent:Awake", "parent:OnEnable", "child:Awake", "child:OnEnable", "sleeper:Awake"}));

    journal.clear();
    rt.Tick(0.01);
    EXPECT_EQ(journal, (Journal{"parent:Start", "child:Start"})); // no Start while disabled

    journal.clear();
    parent.SetActive(false);
    EXPECT_EQ(journal, (Journal{"parent:OnDisable", "child:OnDisable"}));
    EXPECT_FALSE(child.ActiveInHierarchy());

    journal.clear();
    disabled.SetEnabled(true); // enabling under an inactive parent does nothing yet
    parent.SetActive(true);
    EXPECT_EQ(journal, (Journal{"parent:OnEnable", "child:OnEnable", "sleeper:OnEnable"})); // Awake only once
    journal.clear();
    rt.Tick(0.01);
    EXPECT_EQ(journal, (Journal{"sleeper:Start"})); // Start only once per behaviour

    // Adding to an active object wakes at once.
    journal.clear();
    rt.CreateObject("late").AddComponent<Recorder>(journal, false);
    EXPECT_EQ(journal, (Journal{"late:Awake", "late:OnEnable"}));
}

TEST(SceneLifecycle, StartBeforeFirstUpdateForObjectsCreatedMidFrame) {
    struct Case {
        Spawner::When when;
        Journal frame1; // the spawned object's lines in the spawning frame
        Journal frame2;
    };
    const Case cases[] = {
        // Created in a fixed step: started before that frame's Update.
        {Spawner::When::FixedUpdate,
         {"spawned:Awake", "spawned:OnEnable", "spawned:Start", "spawned:Update", "spawned:LateUpdate"},
         {"spawned:FixedUpdate", "spawned:Update", "spawned:LateUpdate"}},
        // Created in Update or LateUpdate: first callbacks next frame, Start first.
        {Spawner::When::Update,
         {"spawned:Awake", "spawned:OnEnable"},
         {"spawned:Start", "spawned:FixedUpdate", "spawned:Update", "spawned:LateUpdate"}},
        {Spawner::When::LateUpdate,
         {"spawned:Awake", "spawned:OnEnable"},
         {"spawned:Start", "spawned:FixedUpdate", "spawned:Update", "spawned:LateUpdate"}},
    };
    for (const Case& c : cases) {
        Journal journal;
        Runtime rt;
        rt.CreateObject("spawner").AddComponent<Spawner>(journal, c.when);
        rt.Tick(0.02);
        EXPECT_EQ(journal, c.frame1);
        journal.clear();
        rt.Tick(0.02);
        EXPECT_EQ(journal, c.frame2);
    }
}

TEST(SceneLifecycle, UpdatesRunInCreationOrderAndSkipInactive) {
    Journal journal;
    Runtime rt;
    GameObject& a = rt.CreateObject("a");
    GameObject& b = rt.CreateObject("b");
    GameObject& c = rt.CreateObject("c");
    c.AddComponent<Recorder>(journal);
    a.AddComponent<Recorder>(journal);
    b.AddComponent<Recorder>(journal);
    // Hierarchy order must not matter: c becomes the root of the others.
    a.GetTransform().SetParent(&c.GetTransform());
    b.GetTransform().SetParent(&a.GetTransform());
    rt.Tick(0.0);
    journal.clear();
    rt.Tick(0.0); // no fixed step at dt 0
    EXPECT_EQ(journal,
              (Journal{"c:Update", "a:Update", "b:Update", "c:LateUpdate", "a:LateUpdate", "b:LateUpdate"}));

    journal.clear();
    a.GetComponent<Recorder>()->SetEnabled(false); // disabled: skipped
    b.SetActive(false);                            // inactive: skipped
    rt.Tick(0.0);
    EXPECT_EQ(Without(journal, "c:"), (Journal{"a:OnDisable", "b:OnDisable"}));
}

TEST(SceneLifecycle, AddingAComponentByRegisteredName) {
    Journal journal;
    Runtime rt;
    struct Plain : Behaviour {
        int Awoken = 0;
        void Awake() override { ++Awoken; }
    };
    rt.Types().Register<Plain>("Plain");
    GameObject& object = rt.CreateObject("o");
    const ComponentType* type = rt.Types().FindComponent("Plain");
    ASSERT_NE(type, nullptr);
    auto* added = dynamic_cast<Plain*>(object.AddComponent(*type));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Awoken, 1);
    EXPECT_EQ(object.GetComponent<Plain>(), added);
    EXPECT_EQ(rt.Types().FindComponent("Nope"), nullptr);
    EXPECT_EQ(rt.Types().NameOf(*type), "Plain");
}

TEST(SceneLifecycle, ActivationSurvivesObjectsDestroyingThemselvesInAwake) {
    // A child that destroys itself while the parent's activation walks the hierarchy must not make
    // the walk skip its next sibling.
    struct SelfDestruct : Behaviour {
        void Awake() override { GetRuntime().DestroyImmediate(GetGameObject()); }
    };
    Journal journal;
    Runtime rt;
    GameObject& parent = rt.CreateObject("parent");
    parent.SetActive(false);
    rt.CreateObject("doomed", &parent.GetTransform()).AddComponent<SelfDestruct>();
    rt.CreateObject("next", &parent.GetTransform()).AddComponent<Recorder>(journal, false);
    GameObject& other = rt.CreateObject("other", &parent.GetTransform());
    other.AddComponent<SelfDestruct>();
    other.AddComponent<Recorder>(journal, false); // never wakes: its object is gone first
    parent.SetActive(true);
    EXPECT_EQ(journal, (Journal{"next:Awake", "next:OnEnable"}));
    EXPECT_EQ(parent.GetTransform().ChildCount(), 1u);
}

TEST(SceneLifecycle, ActivatingTogetherLetsAwakeFindEveryObject) {
    // Each Finder counts, in Awake, the Finders it can find: with SetActiveTogether every
    // object of the batch is already active, so both see both.
    struct Finder : Behaviour {
        std::size_t Seen = 0;
        void Awake() override { Seen = GetRuntime().FindObjectsOfType<Finder>().size(); }
    };
    Runtime rt;
    GameObject& a = rt.CreateObject("a");
    GameObject& b = rt.CreateObject("b");
    GameObject& child = rt.CreateObject("child", &b.GetTransform());
    a.SetActive(false);
    b.SetActive(false);
    child.SetActive(false);
    auto& fa = a.AddComponent<Finder>();
    auto& fb = b.AddComponent<Finder>();
    auto& fc = child.AddComponent<Finder>();
    std::vector<GameObject*> batch{&child, &a, nullptr, &b};
    rt.SetActiveTogether(batch);
    EXPECT_EQ(fa.Seen, 3u);
    EXPECT_EQ(fb.Seen, 3u);
    EXPECT_EQ(fc.Seen, 3u);
    EXPECT_TRUE(child.ActiveInHierarchy());

    // One at a time, the first to wake cannot see the others yet.
    GameObject& c = rt.CreateObject("c");
    GameObject& d = rt.CreateObject("d");
    c.SetActive(false);
    d.SetActive(false);
    auto& fcc = c.AddComponent<Finder>();
    d.AddComponent<Finder>();
    c.SetActive(true);
    d.SetActive(true);
    EXPECT_EQ(fcc.Seen, 4u);
}
