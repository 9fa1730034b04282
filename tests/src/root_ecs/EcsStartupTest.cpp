/*
 * Drives the ECS root through a real runtime and checks how it builds its two loops from lists of
 * providers, runs them and takes them down. The fixture makes the root inactive; a test fills the
 * provider lists and then activates it, which calls the providers, injects services and
 * initialises the systems. Probe systems and providers write what happens to one shared journal,
 * so that order can be compared as a whole list. The last tests let a system disable or destroy
 * its own root in the middle of a run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ecs/EcsSystems.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "src/root_ecs/EcsStartup.h"

#include "engine/scene/AssetRef.h"

using namespace Modules::RootEcs;
using namespace Engine::Ecs;
using Engine::Scene::GameObject;
using Engine::Scene::Object;
using Engine::Scene::Ref;
using Engine::Scene::Runtime;

namespace {

// Raised on an entity with no other component, so removing it also ends that entity.
struct Signal {};
// Never registered as one-frame, so an entity that holds it stays alive until its world goes.
struct Marker {
    int Value = 0;
};
struct SharedCounter {
    int Hits = 0;
};

// Shared by the systems and providers below. The fixture empties it, and many tests empty it again
// after start-up to drop the lines written by then.
std::vector<std::string> journal;

// Writes down what it sees each run; optionally raises Signal on a fresh entity.
class ProbeSystem final : public IEcsInitSystem, public IEcsRunSystem, public IEcsDestroySystem {
public:
    ProbeSystem(std::string name, bool raise) : _name(std::move(name)), _raise(raise) {}
    // The world, the filter and the time service are required. The counter is optional and stays
    // null when nobody injects one, which is why Run tests it.
    void Declare(EcsInjector& in) override {
        in.World(_world);
        in.Filter(_signals);
        in.Shared(_time);
        in.OptionalShared(_counter);
    }
    void Init() override {
        // std::to_string prints six decimals for a float, hence 0.000000 in the expected text.
        journal.push_back(_name + " init t=" + std::to_string(_time->Time) + " dt=" + std::to_string(_time->DeltaTime) +
                          " fdt=" + std::to_string(_time->FixedDeltaTime));
    }
    void Run() override {
        if (_counter) ++_counter->Hits;
        // Counted before this system raises its own signal, so a raiser reports 0 in the frame in
        // which it raises.
        journal.push_back(_name + " sees " + std::to_string(_signals->Count()));
        if (_raise) _world->NewEntity().Get<Signal>();
    }
    // Records that the world still exists when systems are destroyed, so they may use it in
    // Destroy.
    void Destroy() override { journal.push_back(_name + " destroy, world alive=" + std::to_string(!_world->IsDestroyed())); }

private:
    std::string _name;
    bool _raise;
    World* _world = nullptr;
    EcsFilter<Inc<Signal>>* _signals = nullptr;
    TimeService* _time = nullptr;
    SharedCounter* _counter = nullptr;
};

// A provider standing in a scene (a behaviour).
class BehaviourProvider : public Engine::Scene::Behaviour, public ISystemsProvider {
public:
    // Names both the group and its probe. Like the other settings here it is read in GetSystems,
    // so it must be set before the root is activated.
    std::string Label = "A";
    bool Raise = false;
    bool RegisterSignal = false;
    // Not owned; the test keeps the counter.
    SharedCounter* InjectIntoMain = nullptr;
    int Calls = 0;

    std::unique_ptr<EcsSystems> GetSystems(World& world, EcsSystems& endFrame, EcsSystems& mainSystems) override {
        ++Calls;
        // Written before anything is built. The group's name shows which loop the provider was
        // called for.
        journal.push_back("provider " + Label + " with " + endFrame.Name());
        auto group = std::make_unique<EcsSystems>(world, "group " + Label);
        group->Add<ProbeSystem>(Label, Raise);
        if (RegisterSignal) endFrame.OneFrame<Signal>();
        if (InjectIntoMain) mainSystems.Inject(InjectIntoMain);
        return group;
    }
};

// A provider that is not a scene object's component (a configuration asset).
class AssetProvider : public Engine::Scene::ConfigAsset, public ISystemsProvider {
public:
    int Calls = 0;
    std::unique_ptr<EcsSystems> GetSystems(World& world, EcsSystems&, EcsSystems&) override {
        ++Calls;
        journal.push_back("asset provider");
        return std::make_unique<EcsSystems>(world, "asset group");
    }
};

// A component that can be put in the list but offers no systems, so the root has to pass over it.
class NotAProvider : public Engine::Scene::Behaviour {};

// Needs something nobody injects.
struct Missing {};
class NeedyProvider : public Engine::Scene::Behaviour, public ISystemsProvider {
    class NeedySystem final : public IEcsRunSystem {
    public:
        // Required, not optional: this declaration is what stops the start-up.
        void Declare(EcsInjector& in) override { in.Shared(_missing); }
        void Run() override {}
        Missing* _missing = nullptr;
    };

public:
    std::unique_ptr<EcsSystems> GetSystems(World& world, EcsSystems&, EcsSystems&) override {
        auto group = std::make_unique<EcsSystems>(world, "needy");
        group->Add<NeedySystem>();
        return group;
    }
};

// Lists direct members in run order. A nested group appears under its own name, such as "group B",
// and its systems are not listed.
std::vector<std::string> MemberNames(const EcsSystems& group) {
    std::vector<std::string> names;
    for (const auto& member : group.Members()) names.push_back(member->SystemName());
    return names;
}

// An inactive root object so the providers can be listed before the startup runs on activation.
struct Fixture {
    Runtime rt;
    // Created from the runtime above it, so the order of these two members matters.
    GameObject& root = rt.CreateObject("EcsStartup");
    EcsStartup* startup = nullptr;

    Fixture() {
        journal.clear();
        root.SetActive(false);
        startup = &root.AddComponent<EcsStartup>();
    }
    // Puts the provider on an object of its own, outside the root, so that switching the root off
    // does not switch the provider off.
    template <class T> T& Provider(const std::string& name) {
        auto& object = rt.CreateObject(name);
        return object.AddComponent<T>();
    }
};

} // namespace

TEST(EcsStartup, EmptyListsBuildOnlyTimeSystemsAndEndFrameGroups) {
    Fixture f;
    f.root.SetActive(true);
    ASSERT_TRUE(f.startup->IsRunning());
    // Even without providers the time system comes first and the end-of-frame group last;
    // providers' groups go between them.
    EXPECT_EQ(MemberNames(*f.startup->Systems()),
              (std::vector<std::string>{"Modules::RootEcs::FrameTimeSystem", "EndFrame"}));
    EXPECT_EQ(f.startup->FixedUpdateSystems()->Name(), "FixedUpdateSystems");
    EXPECT_EQ(MemberNames(*f.startup->FixedUpdateSystems()),
              (std::vector<std::string>{"Modules::RootEcs::FixedTimeSystem", "FixedUpdateEndFrame"}));
}

TEST(EcsStartup, ProvidersAreCalledOnceInListOrderAndNonProvidersAreSkipped) {
    Fixture f;
    auto& a = f.Provider<BehaviourProvider>("a");
    auto& b = f.Provider<BehaviourProvider>("b");
    b.Label = "B";
    // Builds the asset entry by hand in place of loading a document. The entry owns the provider,
    // and the reference below stays valid while the entry lives.
    auto entry = std::make_shared<Engine::Scene::Detail::AssetEntry>();
    entry->Config = std::make_unique<AssetProvider>();
    auto& asset = static_cast<AssetProvider&>(*entry->Config);
    Engine::Scene::AssetRef<ISystemsProvider> assetRef;
    assetRef.SetEntry(entry);
    auto& stranger = f.Provider<NotAProvider>("stranger");
    // Four entries, of which the empty one and the stranger give no group. List order decides run
    // order, so B comes before the asset.
    f.startup->_systemProviders = {&b, ProviderEntry(), &stranger, assetRef};
    f.startup->_fixedUpdateSystemProviders = {&a};
    f.root.SetActive(true);

    EXPECT_EQ(a.Calls, 1);
    EXPECT_EQ(b.Calls, 1);
    EXPECT_EQ(asset.Calls, 1);
    EXPECT_EQ(MemberNames(*f.startup->Systems()),
              (std::vector<std::string>{"Modules::RootEcs::FrameTimeSystem", "group B", "asset group", "EndFrame"}));
    EXPECT_EQ(MemberNames(*f.startup->FixedUpdateSystems()),
              (std::vector<std::string>{"Modules::RootEcs::FixedTimeSystem", "group A", "FixedUpdateEndFrame"}));
    // Per-frame providers first, each told its own loop's end-of-frame group; all init before frame 1.
    EXPECT_EQ(journal, (std::vector<std::string>{"provider B with EndFrame", "asset provider",
                                                  "provider A with FixedUpdateEndFrame",
                                                  "B init t=0.000000 dt=0.000000 fdt=0.000000",
                                                  "A init t=0.000000 dt=0.000000 fdt=0.000000"}));
}

TEST(EcsStartup, TimeServiceChangesAtTheFirstFrameAndTheFirstFixedStep) {
    Fixture f;
    f.root.SetActive(true);
    const TimeService* time = f.startup->Time();
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->Time, 0.0f);
    f.rt.Tick(0.01); // half a fixed step: a frame but no fixed step
    EXPECT_FLOAT_EQ(time->DeltaTime, 0.01f);
    EXPECT_FLOAT_EQ(time->Time, 0.01f);
    EXPECT_EQ(time->FixedDeltaTime, 0.0f);
    // The two halves complete one step of 0.02, so the fixed delta is set now. Time advances by
    // the frame lengths, 0.01 + 0.01, and the step adds nothing to it.
    f.rt.Tick(0.01);
    EXPECT_FLOAT_EQ(time->FixedDeltaTime, 0.02f);
    EXPECT_FLOAT_EQ(time->Time, 0.02f);
}

TEST(EcsStartup, EndFrameSignalsAreSeenByLaterSystemsOnlyAndGoneByTheNextFrame) {
    Fixture f;
    auto& early = f.Provider<BehaviourProvider>("early");
    early.Label = "early";
    auto& raiser = f.Provider<BehaviourProvider>("raiser");
    raiser.Label = "raiser";
    raiser.Raise = true;
    raiser.RegisterSignal = true;
    auto& late = f.Provider<BehaviourProvider>("late");
    late.Label = "late";
    // The raiser stands between the two observers, so one runs before the signal exists and the
    // other after.
    f.startup->_systemProviders = {&early, &raiser, &late};
    f.root.SetActive(true);
    journal.clear();

    f.rt.Tick(0.0); // no fixed step: only the per-frame loop
    f.rt.Tick(0.0);
    // The second frame repeats the first: had the signal outlived its frame, the early system
    // would have counted 1.
    EXPECT_EQ(journal, (std::vector<std::string>{"early sees 0", "raiser sees 0", "late sees 1", "early sees 0",
                                                  "raiser sees 0", "late sees 1"}));
    EXPECT_EQ(f.startup->GetWorld()->AliveCount(), 0u); // signal entities die with their only component
}

TEST(EcsStartup, ASignalRaisedInAFixedStepLivesUntilTheEndOfTheNextRenderedFrame) {
    Fixture f;
    auto& fixedRaiser = f.Provider<BehaviourProvider>("fixed");
    fixedRaiser.Label = "fixed";
    fixedRaiser.Raise = true;
    auto& frame = f.Provider<BehaviourProvider>("frame");
    frame.Label = "frame";
    // Registered on the fixed loop's own end group, the signal would be removed before a rendered
    // frame could see it.
    frame.RegisterSignal = true; // on the per-frame EndFrame
    f.startup->_systemProviders = {&frame};
    f.startup->_fixedUpdateSystemProviders = {&fixedRaiser};
    f.root.SetActive(true);
    journal.clear();

    f.rt.Tick(0.02); // one fixed step raises, then the frame sees it and clears it
    f.rt.Tick(0.0);
    // The second tick contains no fixed step, so only the frame system runs, and it finds the
    // signal gone.
    EXPECT_EQ(journal, (std::vector<std::string>{"fixed sees 0", "frame sees 1", "frame sees 0"}));
}

TEST(EcsStartup, AServiceInjectedIntoTheMainGroupReachesEveryProvidersSystems) {
    Fixture f;
    SharedCounter counter;
    auto& first = f.Provider<BehaviourProvider>("first");
    auto& second = f.Provider<BehaviourProvider>("second");
    // The second provider injects, yet the first one's systems were created earlier. They can
    // receive the counter only because injection is resolved after all providers have been called.
    second.InjectIntoMain = &counter;
    f.startup->_systemProviders = {&first, &second};
    f.root.SetActive(true);
    f.rt.Tick(0.0);
    // One frame with two probes, each adding one hit.
    EXPECT_EQ(counter.Hits, 2);
}

TEST(EcsStartup, DisableTearsDownOnceAndReenableBuildsAFreshWorld) {
    Fixture f;
    auto& p = f.Provider<BehaviourProvider>("p");
    p.Label = "p";
    f.startup->_systemProviders = {&p};
    f.root.SetActive(true);
    // Leaves an entity in this world, so the count of 0 after the restart proves that the world is
    // a new one.
    f.startup->GetWorld()->NewEntity().Get<Marker>().Value = 5;
    EXPECT_EQ(f.startup->GetWorld()->AliveCount(), 1u);

    journal.clear();
    f.root.SetActive(false);
    EXPECT_FALSE(f.startup->IsRunning());
    EXPECT_EQ(journal, (std::vector<std::string>{"p destroy, world alive=1"}));
    // Cleanup may be called repeatedly; a second tear-down would have added another line to the
    // journal.
    f.startup->Cleanup(); // again: nothing to do
    EXPECT_EQ(journal.size(), 1u);

    f.root.SetActive(true);
    // Providers are asked again on each start-up, because the old groups went with the old world.
    EXPECT_EQ(p.Calls, 2);
    EXPECT_EQ(f.startup->GetWorld()->AliveCount(), 0u);

    journal.clear();
    f.rt.DestroyImmediate(f.root); // disable, then destroy: one tear-down
    EXPECT_EQ(journal, (std::vector<std::string>{"p destroy, world alive=1"}));
}

TEST(EcsStartup, AMissingInjectionStopsStartupWithAMessageNamingSystemAndType) {
    Fixture f;
    auto& needy = f.Provider<NeedyProvider>("needy");
    f.startup->_systemProviders = {&needy};
    // Opened before activation, since the message is logged during start-up.
    Engine::Core::ScopedLogCapture log;
    f.root.SetActive(true);
    EXPECT_FALSE(f.startup->IsRunning());
    EXPECT_TRUE(log.Contains("NeedySystem: nothing injected of type (anonymous namespace)::Missing"));
    f.rt.Tick(0.02); // and nothing runs afterwards
}

namespace {

// Turns its own root off from inside a run, the way a game system reacting to a request might.
enum class RootEnd { Disable, DisableAndEnable, DestroyImmediate, DestroyAtFrameEnd };

class RootBreakerSystem final : public IEcsRunSystem, public IEcsDestroySystem {
public:
    RootBreakerSystem(GameObject& root, RootEnd end) : _root(&root), _end(end) {}
    void Declare(EcsInjector& in) override { in.World(_world); }
    void Run() override {
        // Held true for the length of the run, so that a Destroy arriving inside it can be told
        // apart in the journal.
        _running = true;
        journal.push_back("breaker runs");
        switch (_end) {
        case RootEnd::Disable:
            _root->SetActive(false);
            break;
        case RootEnd::DisableAndEnable:
            // Asks for a stop and a new start while the old run is still on the stack; both have
            // to wait for it to return.
            _root->SetActive(false);
            _root->SetActive(true);
            break;
        case RootEnd::DestroyImmediate:
            _root->GetRuntime().DestroyImmediate(*_root);
            break;
        case RootEnd::DestroyAtFrameEnd:
            // Deferred to the end of the frame, so the remaining systems of this run still
            // execute.
            _root->GetRuntime().Destroy(*_root);
            break;
        }
        // Still inside the run: the world and this group must be intact.
        _world->NewEntity().Get<Marker>().Value = 1;
        journal.push_back("breaker returns, world alive=" + std::to_string(!_world->IsDestroyed()));
        _running = false;
    }
    void Destroy() override {
        // The added text matches no expected line, so a tear-down that comes too early fails the
        // comparison.
        journal.push_back(std::string("breaker destroy") + (_running ? " inside its run" : ""));
    }

private:
    GameObject* _root;
    RootEnd _end;
    World* _world = nullptr;
    bool _running = false;
};

class BreakerProvider : public Engine::Scene::Behaviour, public ISystemsProvider {
public:
    // How and what to break; both are read when the root starts up.
    RootEnd End = RootEnd::Disable;
    GameObject* Root = nullptr;
    int Calls = 0;
    std::unique_ptr<EcsSystems> GetSystems(World& world, EcsSystems&, EcsSystems&) override {
        auto group = std::make_unique<EcsSystems>(world, "breaker");
        // Only the first start-up breaks its root; a rebuilt one runs quietly.
        if (Calls++ == 0) group->Add<RootBreakerSystem>(*Root, End);
        // Placed behind the breaker, so its line shows whether the rest of the run took place.
        group->Add<ProbeSystem>("after", false);
        return group;
    }
};

} // namespace

// A system that disables or destroys the ECS root during its own run: the systems after it in that
// run are skipped, and the groups and the world go only once the run has returned.
TEST(EcsStartup, ASystemEndingItsOwnRootTearsDownAfterTheRunReturns) {
    // The way of ending the root, the loop it happens in, and what should be observed afterwards.
    struct Case {
        RootEnd End;
        bool Fixed;
        bool RunningAfter;
        bool RestOfRunRuns; // a destroy at the frame's end leaves this frame's run alone
    };
    const Case cases[] = {
        {RootEnd::Disable, false, false, false},         {RootEnd::Disable, true, false, false},
        {RootEnd::DisableAndEnable, false, true, false}, {RootEnd::DestroyImmediate, false, false, false},
        {RootEnd::DestroyImmediate, true, false, false}, {RootEnd::DestroyAtFrameEnd, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.End)) + (c.Fixed ? " fixed" : " frame"));
        Fixture f;
        auto& breaker = f.Provider<BreakerProvider>("breaker");
        breaker.End = c.End;
        breaker.Root = &f.root;
        (c.Fixed ? f.startup->_fixedUpdateSystemProviders : f.startup->_systemProviders) = {&breaker};
        // Becomes empty when the root is destroyed, where the fixture's plain pointer would
        // dangle.
        Ref<EcsStartup> startup = f.startup;
        f.root.SetActive(true);
        journal.clear();
        // A length of 0.02 contains one fixed step; 0.0 runs the per-frame loop alone.
        f.rt.Tick(c.Fixed ? 0.02 : 0.0);
        f.rt.Tick(0.02); // nothing left over runs or frees twice

        std::vector<std::string> expected{"breaker runs", "breaker returns, world alive=1"};
        if (c.RestOfRunRuns) expected.push_back("after sees 0");
        // Systems are destroyed in the reverse of the order in which they were added, while the
        // world is still alive, and the breaker's line carries no "inside its run".
        expected.insert(expected.end(), {"after destroy, world alive=1", "breaker destroy"});
        // The rebuilt case goes on to write lines from its second start-up, so only the beginning
        // of the journal is compared.
        ASSERT_GE(journal.size(), expected.size());
        EXPECT_EQ(std::vector<std::string>(journal.begin(),
                                           journal.begin() + static_cast<std::ptrdiff_t>(expected.size())),
                  expected);
        if (c.RunningAfter) {
            ASSERT_TRUE(startup);
            EXPECT_TRUE(startup->IsRunning()) << "disabled and enabled again: built anew after the run";
            // The second call builds a group without the breaker, which lets the new root keep
            // running.
            EXPECT_EQ(breaker.Calls, 2);
            // The entity made inside the interrupted run belonged to the old world and must not
            // appear in the new one.
            EXPECT_EQ(startup->GetWorld()->AliveCount(), 0);
        } else if (startup) {
            // A root that was only disabled still exists and must report that it has stopped; a
            // destroyed one leaves nothing to ask.
            EXPECT_FALSE(startup->IsRunning());
        }
    }
}
