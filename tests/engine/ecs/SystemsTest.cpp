/*
 * Checks how EcsSystems groups order their hooks, fill injected pointers and strip one-frame
 * components, often with one group nested in another. Small systems write what happens to them
 * into vectors owned by the test, which are then compared with exact sequences. Systems that need
 * something hand their pointer members to the injector in Declare; Init fills these before any
 * hook runs, and Destroy walks the members in reverse. Worlds, vectors and injected objects are
 * declared before the groups that use them, because the systems keep plain pointers and locals die
 * in reverse order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ecs/EcsSystems.h"

using namespace Engine::Ecs;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Records every hook of every system, in call order, as "<hook> <name>".
class HookLog : public IEcsPreInitSystem,
                public IEcsInitSystem,
                public IEcsRunSystem,
                public IEcsDestroySystem,
                public IEcsPostDestroySystem {
public:
    HookLog(std::vector<std::string>& log, std::string name) : _log(&log), _name(std::move(name)) {}
    void PreInit() override { _log->push_back("preinit " + _name); }
    void Init() override { _log->push_back("init " + _name); }
    void Run() override { _log->push_back("run " + _name); }
    void Destroy() override { _log->push_back("destroy " + _name); }
    void PostDestroy() override { _log->push_back("postdestroy " + _name); }

private:
    std::vector<std::string>* _log;
    std::string _name;
};

// Has a Run hook and nothing else, so it appears in the run order but leaves no line in the init
// and destroy sequences.
class RunOnly : public IEcsRunSystem {
public:
    explicit RunOnly(std::vector<std::string>& log) : _log(&log) {}
    void Run() override { _log->push_back("run only"); }

private:
    std::vector<std::string>* _log;
};

// A nested group takes part in its parent's Init as one member: its own PreInit pass waits until
// the parent's Init pass reaches it, which is why "preinit b1" comes after "init a". Teardown
// mirrors this: the group finishes both its destroy and postdestroy passes between "destroy c" and
// "destroy a".
TEST(Systems, HookOrderWithNestedGroups) {
    World world;
    std::vector<std::string> log;
    EcsSystems root(world);
    root.Add<HookLog>(log, "a");
    auto inner = std::make_unique<EcsSystems>(world, "inner");
    inner->Add<HookLog>(log, "b1");
    inner->Add<RunOnly>(log);
    inner->Add<HookLog>(log, "b2");
    // Taken before the move, which empties the unique_ptr; the group itself stays at the same
    // address under root.
    EcsSystems& innerRef = *inner;
    root.Add(std::move(inner));
    root.Add<HookLog>(log, "c");
    EXPECT_EQ(innerRef.Name(), "inner");
    // a, the inner group and c: a nested group counts as one member, whatever it holds.
    EXPECT_EQ(root.Members().size(), 3u);

    root.Init();
    EXPECT_THAT(log, ElementsAre("preinit a", "preinit c", "init a", "preinit b1", "preinit b2", "init b1",
                                 "init b2", "init c"));
    log.clear();
    root.Run();
    EXPECT_THAT(log, ElementsAre("run a", "run b1", "run only", "run b2", "run c"));
    log.clear();
    root.Destroy();
    EXPECT_THAT(log, ElementsAre("destroy c", "destroy b2", "destroy b1", "postdestroy b2", "postdestroy b1",
                                 "destroy a", "postdestroy c", "postdestroy a"));
    log.clear();
    root.Destroy();
    EXPECT_THAT(log, IsEmpty()) << "a second Destroy does nothing";
}

struct Signal {
    int Value;
};
struct Health {
    int Value;
};

// Raises Signal on one entity each run; records what later systems see.
class Raiser : public IEcsRunSystem {
public:
    void Declare(EcsInjector& in) override { in.World(_world); }
    void Run() override {
        Entity e = _world->NewEntity();
        // Health stays behind when Signal is removed, so the final Health count shows whether the
        // carriers survived.
        e.Get<Health>();
        // Values count up from 1, so a seen value tells which run raised it and cannot be mistaken
        // for the 0 that ends a Watcher's run.
        e.Get<Signal>().Value = ++_count;
    }

private:
    World* _world = nullptr;
    int _count = 0;
};

class Watcher : public IEcsRunSystem {
public:
    explicit Watcher(std::vector<int>& seen) : _seen(&seen) {}
    // Passes the member itself, which stays null until Init sets it. Run dereferences it without a
    // check, so the group must be initialised first.
    void Declare(EcsInjector& in) override { in.Filter(_signals); }
    void Run() override {
        for (int i : *_signals)
            _seen->push_back(_signals->Get<Signal>(i).Value);
        _seen->push_back(0); // end of this watcher's run
    }

private:
    std::vector<int>* _seen;
    EcsFilter<Inc<Signal>>* _signals = nullptr;
};

// The first run logs 100, 0 in before; Raiser adds 1, and after gets 100, 1, 0 before the step
// strips Signal from both entities. The second run logs just 0 in before and 2, 0 in after, then
// strips again. Health ends at 3: the clicked entity and one from each run.
TEST(Systems, OneFrameStepRemovesAtItsPlaceInTheGroup) {
    World world;
    std::vector<int> before, after;
    EcsSystems systems(world);
    systems.Add<Watcher>(before);
    systems.Add<Raiser>();
    auto endFrame = std::make_unique<EcsSystems>(world, "EndFrame");
    endFrame->Add<Watcher>(after);
    // Has to follow the inner Watcher: placed ahead of it, the step would remove the signals that
    // watcher is meant to see.
    endFrame->OneFrame<Signal>();
    systems.Add(std::move(endFrame));
    systems.Init();

    // A signal raised between runs (a UI click) lives until the step of the next run.
    Entity clicked = world.NewEntity();
    clicked.Get<Health>();
    clicked.Get<Signal>().Value = 100;
    systems.Run();
    systems.Run();
    EXPECT_THAT(before, ElementsAre(100, 0, 0)) << "the step ran at the end of the previous run";
    EXPECT_THAT(after, ElementsAre(100, 1, 0, 2, 0)) << "systems after the raiser see this run's signal";
    EXPECT_EQ(world.GetPool<Signal>().Count(), 0);
    EXPECT_EQ(world.GetPool<Health>().Count(), 3) << "only the signal goes; its carriers stay";
    systems.Destroy();
}

struct TimeService {
    float DeltaTime;
};
struct GameConfig {
    int Level;
};

class NeedsTime : public IEcsPreInitSystem, public IEcsRunSystem {
public:
    explicit NeedsTime(std::vector<std::string>& log) : _log(&log) {}
    // A missing TimeService makes Init throw, while a missing GameConfig just leaves its pointer
    // null.
    void Declare(EcsInjector& in) override {
        in.Shared(_time);
        in.OptionalShared(_config);
        in.World(_world);
    }
    void PreInit() override { _log->push_back("preinit"); }
    void Run() override {}
    TimeService* Time() const { return _time; }
    GameConfig* Config() const { return _config; }
    World* GetWorld() const { return _world; }

private:
    std::vector<std::string>* _log;
    TimeService* _time = nullptr;
    GameConfig* _config = nullptr;
    World* _world = nullptr;
};

TEST(Systems, InjectionReachesNestedGroupsAndTheOuterObjectWins) {
    World world;
    std::vector<std::string> log;
    TimeService outerTime{}, innerTime{};
    GameConfig innerConfig{};
    EcsSystems root(world);
    NeedsTime& top = root.Add<NeedsTime>(log);
    auto inner = std::make_unique<EcsSystems>(world, "inner");
    NeedsTime& nested = inner->Add<NeedsTime>(log);
    auto innermost = std::make_unique<EcsSystems>(world, "innermost");
    NeedsTime& deepest = innermost->Add<NeedsTime>(log);
    inner->Add(std::move(innermost));
    inner->Inject(&innerTime).Inject(&innerConfig);
    root.Add(std::move(inner));
    // Comes after inner was added and still reaches both nested groups, so objects are matched to
    // systems at Init, not at Add.
    root.Inject(&outerTime);
    root.Init();

    EXPECT_EQ(top.Time(), &outerTime);
    EXPECT_EQ(nested.Time(), &outerTime) << "for one type the parent's object wins";
    EXPECT_EQ(deepest.Time(), &outerTime);
    EXPECT_EQ(top.Config(), nullptr) << "a nested group's injection does not reach its parent";
    EXPECT_EQ(nested.Config(), &innerConfig);
    EXPECT_EQ(deepest.Config(), &innerConfig);
    EXPECT_EQ(top.GetWorld(), &world);
    root.Destroy();
}

TEST(Systems, FiltersAreInjectedAsTheWorldsSharedFilter) {
    World world;
    std::vector<int> seen;
    EcsSystems systems(world);
    systems.Add<Watcher>(seen);
    systems.Init();
    // Created after Init: a filter handed out earlier also picks up entities that gain Signal
    // later.
    Entity e = world.NewEntity();
    e.Get<Signal>().Value = 5;
    systems.Run();
    EXPECT_THAT(seen, ElementsAre(5, 0));
    EXPECT_EQ(world.FilterCount(), 1);
    EXPECT_EQ(&world.GetFilter<Inc<Signal>>(), &world.GetFilter<Inc<Signal>>());
    systems.Destroy();
}

TEST(Systems, MissingInjectionFailsInitNamingSystemAndTypeBeforeAnyHook) {
    World world;
    std::vector<std::string> log;
    EcsSystems root(world);
    // Needs no injection and comes first, so an Init that ran hooks while still resolving would
    // leave a preinit line in the log.
    root.Add<HookLog>(log, "first");
    auto inner = std::make_unique<EcsSystems>(world, "inner");
    inner->Add<NeedsTime>(log);
    root.Add(std::move(inner));
    // A plain try block instead of EXPECT_THROW, because the message and both names carried by the
    // error are checked too.
    try {
        root.Init();
        FAIL() << "Init must throw";
    } catch (const EcsInjectionError& error) {
        EXPECT_STREQ(error.what(), "(anonymous namespace)::NeedsTime: nothing injected of type "
                                   "(anonymous namespace)::TimeService");
        EXPECT_THAT(error.SystemName(), HasSubstr("NeedsTime"));
        EXPECT_THAT(error.TypeName(), HasSubstr("TimeService"));
    }
    EXPECT_THAT(log, IsEmpty()) << "no PreInit may run before every injection is resolved";
    root.Destroy();
    EXPECT_THAT(log, IsEmpty()) << "nothing was initialised, so nothing is destroyed";
}

TEST(Systems, InjectingNullCountsAsMissingAndALaterInjectReplaces) {
    World world;
    std::vector<std::string> log;
    TimeService first{}, second{};
    {
        EcsSystems systems(world);
        systems.Add<NeedsTime>(log);
        // The type is spelled out because a bare nullptr gives the template nothing to deduce it
        // from.
        systems.Inject<TimeService>(nullptr);
        EXPECT_THROW(systems.Init(), EcsInjectionError);
    }
    EcsSystems systems(world);
    NeedsTime& system = systems.Add<NeedsTime>(log);
    systems.Inject(&first).Inject(&second);
    systems.Init();
    EXPECT_EQ(system.Time(), &second);
    systems.Destroy();
}

TEST(Systems, SystemNames) {
    World world;
    EcsSystems named(world, "QuorvelGame");
    EcsSystems unnamed(world);
    std::vector<std::string> log;
    EXPECT_EQ(named.SystemName(), "QuorvelGame");
    // An unnamed group falls back to its class name here, while Name stays empty.
    EXPECT_EQ(unnamed.SystemName(), "EcsSystems");
    EXPECT_EQ(unnamed.Name(), "");
    EXPECT_EQ(RunOnly(log).SystemName(), "(anonymous namespace)::RunOnly");
    named.OneFrame<Signal>();
    EXPECT_EQ(named.Members()[0]->SystemName(), "OneFrame<(anonymous namespace)::Signal>");
}

} // namespace
