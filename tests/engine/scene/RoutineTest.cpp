#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "tests/engine/scene/SceneTestSupport.h"

using namespace Engine::Scene;

namespace {

// Runs routines handed to it; the routines write frame numbers into `Log`.
class Host : public Behaviour {
public:
    std::vector<std::int64_t> Log;
    int Ended = 0; // routine frames destroyed (finished or stopped)

    std::int64_t Frame() const { return GetRuntime().GetClock().FrameCount(); }

    struct EndGuard {
        Host* Owner;
        ~EndGuard() { ++Owner->Ended; }
    };

    Routine WaitScaled(float seconds) {
        EndGuard guard{this};
        co_await WaitForSeconds(seconds);
        Log.push_back(Frame());
    }
    Routine WaitReal(float seconds) {
        EndGuard guard{this};
        co_await WaitForSecondsRealtime(seconds);
        Log.push_back(Frame());
    }
    Routine EveryFrame() {
        EndGuard guard{this};
        for (;;) {
            co_await NextFrame();
            Log.push_back(Frame());
        }
    }
    Routine Child(int frames) {
        for (int i = 0; i < frames; ++i) {
            co_await NextFrame();
        }
        Log.push_back(-Frame()); // negative marks the child's own line
    }
    Routine Parent() {
        Log.push_back(Frame());
        co_await Child(2);
        Log.push_back(Frame()); // right after the child, in the same resume
    }
    Routine Thrower() {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
    Routine Catcher() {
        try {
            co_await Thrower();
        } catch (const std::runtime_error&) {
            Log.push_back(1000);
        }
    }
    Routine StopsItself() {
        EndGuard guard{this};
        co_await NextFrame();
        StopRoutine(Self);
        Log.push_back(Frame()); // runs: stopping takes effect at the next suspension
        co_await NextFrame();
        Log.push_back(-1); // never
    }
    Routine DestroysOwner() {
        EndGuard guard{this};
        co_await NextFrame();
        GetRuntime().DestroyImmediate(GetGameObject());
        co_await NextFrame();
        Log.push_back(-1); // never
    }
    Routine StartsAnother() {
        co_await NextFrame();
        StartRoutine(WaitScaled(0)); // started while this one runs
        Log.push_back(Frame());
    }

    RoutineHandle Self;
};

struct Fixture {
    Runtime Rt;
    GameObject& Object = Rt.CreateObject("host");
    Host& H = Object.AddComponent<Host>();
};

} // namespace

TEST(SceneRoutine, ScaledAndRealtimeWaits) {
    {
        Fixture f;
        f.H.StartRoutine(f.H.WaitScaled(0.5f));
        for (int i = 0; i < 4; ++i) {
            f.Rt.Tick(0.25);
        }
        EXPECT_EQ(f.H.Log, (std::vector<std::int64_t>{2})); // t = 0.5 at frame 2 counts as done
    }
    {
        // Time scale 0 freezes scaled waits; real waits go on.
        Fixture f;
        f.Rt.GetClock().SetTimeScale(0);
        f.H.StartRoutine(f.H.WaitScaled(0.1f));
        f.H.StartRoutine(f.H.WaitReal(0.1f));
        for (int i = 0; i < 20; ++i) {
            f.Rt.Tick(0.02);
        }
        EXPECT_EQ(f.H.Log, (std::vector<std::int64_t>{5}));
        EXPECT_EQ(f.Rt.RoutineCount(), 1u);
        f.Rt.GetClock().SetTimeScale(2);
        f.Rt.Tick(0.02);
        f.Rt.Tick(0.02);
        f.Rt.Tick(0.02); // 3 frames at double speed: 0.12 scaled seconds
        EXPECT_EQ(f.H.Log, (std::vector<std::int64_t>{5, 23}));
    }
    {
        // A zero wait still yields to a later frame.
        Fixture f;
        f.Rt.Tick(0.02);
        f.H.StartRoutine(f.H.WaitScaled(0));
        EXPECT_TRUE(f.H.Log.empty());
        f.Rt.Tick(0.02);
        EXPECT_EQ(f.H.Log, (std::vector<std::int64_t>{2}));
    }
}

TEST(SceneRoutine, NextFrameNestingAndExceptions) {
    Fixture f;
    f.Rt.Tick(0.02);
    f.H.StartRoutine(f.H.EveryFrame());
    f.H.StartRoutine(f.H.Parent());
    for (int i = 0; i < 3; ++i) {
        f.Rt.Tick(0.02);
    }
    // EveryFrame: frames 2, 3, 4. Parent: 1 at start, child ends at 3, parent continues at 3.
    EXPECT_EQ(f.H.Log, (std::vector<std::int64_t>{1, 2, 3, -3, 3, 4}));

    f.H.Log.clear();
    f.H.StopAllRoutines();
    f.H.StartRoutine(f.H.Catcher());
    f.H.StartRoutine(f.H.Thrower());
    Engine::Core::ScopedLogCapture log;
    f.Rt.Tick(0.02);
    EXPECT_EQ(f.H.Log, (std::vector<std::int64_t>{1000})); // the child's exception reached the parent
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "boom")); // the uncaught one is logged
    EXPECT_EQ(f.Rt.RoutineCount(), 0u);
}

TEST(SceneRoutine, StoppingOneAllAndStaleHandles) {
    Fixture f;
    RoutineHandle a = f.H.StartRoutine(f.H.EveryFrame());
    RoutineHandle b = f.H.StartRoutine(f.H.EveryFrame());
    EXPECT_TRUE(f.H.IsRoutineRunning(a));
    f.Rt.Tick(0.02);
    f.H.StopRoutine(a);
    EXPECT_FALSE(f.H.IsRoutineRunning(a));
    EXPECT_EQ(f.H.Ended, 1);
    f.H.Log.clear();
    f.Rt.Tick(0.02);
    EXPECT_EQ(f.H.Log, (std::vector<std::int64_t>{2})); // only b

    // A stale handle never stops the routine that reuses its slot.
    RoutineHandle c = f.H.StartRoutine(f.H.EveryFrame());
    EXPECT_EQ(c.Index, a.Index);
    f.H.StopRoutine(a);
    EXPECT_TRUE(f.H.IsRoutineRunning(c));
    f.H.StopRoutine(RoutineHandle{});

    f.H.StopAllRoutines();
    EXPECT_FALSE(f.H.IsRoutineRunning(b));
    EXPECT_EQ(f.Rt.RoutineCount(), 0u);
    EXPECT_EQ(f.H.Ended, 3);

    // Stopping itself from inside, and starting another while running.
    f.H.Log.clear();
    f.H.Self = f.H.StartRoutine(f.H.StopsItself());
    f.H.StartRoutine(f.H.StartsAnother());
    f.Rt.Tick(0.02);
    f.Rt.Tick(0.02);
    f.Rt.Tick(0.02);
    EXPECT_EQ(f.H.Log, (std::vector<std::int64_t>{3, 3, 4}));
    EXPECT_EQ(f.Rt.RoutineCount(), 0u);
}

TEST(SceneRoutine, OwnerDeactivatedOrDestroyedEndsRoutines) {
    {
        Fixture f;
        f.H.StartRoutine(f.H.EveryFrame());
        f.H.SetEnabled(false); // disabling the behaviour alone keeps it going
        f.Rt.Tick(0.02);
        f.Rt.Tick(0.02);
        EXPECT_EQ(f.H.Log.size(), 2u);
        f.Object.SetActive(false);
        EXPECT_EQ(f.H.Ended, 1);
        f.Rt.Tick(0.02);
        EXPECT_EQ(f.H.Log.size(), 2u);
        // And an inactive object cannot start one.
        Engine::Core::ScopedLogCapture log;
        EXPECT_FALSE(f.H.StartRoutine(f.H.EveryFrame()).IsValid());
        EXPECT_EQ(log.Count(Engine::Core::LogLevel::Error), 1u);
        EXPECT_EQ(f.H.Ended,
                  1); // the refused routine never ran (its frame is freed: see the sanitizer build)
    }
    {
        // Deactivating a parent reaches the child's routines too.
        Fixture f;
        GameObject& child = f.Rt.CreateObject("child", &f.Object.GetTransform());
        Host& inner = child.AddComponent<Host>();
        inner.StartRoutine(inner.EveryFrame());
        f.Object.SetActive(false);
        EXPECT_EQ(inner.Ended, 1);
    }
    {
        Fixture f;
        int ended = 0;
        struct Watch : Behaviour {
            int* Ended;
            Routine Wait() {
                struct G {
                    int* E;
                    ~G() { ++*E; }
                } g{Ended};
                co_await WaitForSeconds(100);
            }
        };
        auto& watch = f.Object.AddComponent<Watch>();
        watch.Ended = &ended;
        watch.StartRoutine(watch.Wait());
        f.Rt.Destroy(f.Object);
        EXPECT_EQ(ended, 0);
        f.Rt.Tick(0.02);
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(f.Rt.RoutineCount(), 0u);
    }
    {
        // The routine destroys its own owner mid-run (sanitizer build proves no use after free).
        Fixture f;
        f.H.StartRoutine(f.H.DestroysOwner());
        f.Rt.Tick(0.02);
        f.Rt.Tick(0.02);
        EXPECT_EQ(f.Rt.ObjectCount(), 0u);
        EXPECT_EQ(f.Rt.RoutineCount(), 0u);
    }
}

TEST(SceneRoutine, InvokeFiresOnceInScaledTime) {
    Fixture f;
    int calls = 0;
    struct Target : Behaviour {
        int Hits = 0;
        void Hit() { ++Hits; }
    };
    auto& target = f.Object.AddComponent<Target>();
    f.H.Invoke([&] { ++calls; }, 0.05f);
    target.Invoke(&Target::Hit, 0.02f);
    InvokeHandle cancelled = f.H.Invoke([&] { calls += 100; }, 0.01f);
    f.H.CancelInvoke(cancelled);
    EXPECT_TRUE(f.H.IsInvoking());

    f.Rt.Tick(0.02);
    EXPECT_EQ(target.Hits, 1);
    EXPECT_EQ(calls, 0);
    f.Rt.GetClock().SetTimeScale(0); // paused: scaled delays wait
    f.Rt.Tick(0.02);
    f.Rt.Tick(0.02);
    EXPECT_EQ(calls, 0);
    f.Rt.GetClock().SetTimeScale(1);
    f.H.SetEnabled(false); // delayed calls fire on disabled behaviours
    f.Rt.Tick(0.02);
    f.Rt.Tick(0.02);
    EXPECT_EQ(calls, 1);
    f.Rt.Tick(0.02);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(target.Hits, 1);
    EXPECT_FALSE(f.H.IsInvoking());

    // Cancel all, and destroying the owner cancels too.
    f.H.Invoke([&] { calls += 10; }, 0);
    f.H.Invoke([&] { calls += 10; }, 0);
    f.H.CancelInvoke();
    target.Invoke([&] { calls += 10; }, 0);
    f.Rt.DestroyImmediate(target);
    EXPECT_EQ(f.Rt.PendingInvokeCount(), 0u);
    f.Rt.Tick(0.02);
    EXPECT_EQ(calls, 1);
}

TEST(SceneRoutine, ScriptedRunIsDeterministic) {
    auto run = [] {
        Runtime rt;
        std::vector<std::int64_t> trace;
        struct Spawner : Behaviour {
            std::vector<std::int64_t>* Trace;
            int Count = 0;
            Routine Loop() {
                for (int i = 0; i < 20; ++i) {
                    co_await WaitForSeconds(0.05f);
                    ++Count;
                    GameObject& spawned = GetRuntime().CreateObject(std::to_string(Count));
                    spawned.GetTransform().SetPosition({static_cast<float>(i), 0, 0});
                    Trace->push_back(GetRuntime().GetClock().FrameCount() * 100 + Count);
                    if (i % 3 == 0) {
                        GetRuntime().Destroy(spawned);
                    }
                }
            }
            void Start() override { StartRoutine(Loop()); }
        };
        auto& spawner = rt.CreateObject("spawner").AddComponent<Spawner>();
        spawner.Trace = &trace;
        for (int frame = 0; frame < 90; ++frame) {
            rt.Tick(frame % 7 == 0 ? 0.05 : 1.0 / 60.0);
        }
        trace.push_back(static_cast<std::int64_t>(rt.ObjectCount()));
        return trace;
    };
    const auto first = run();
    EXPECT_EQ(first, run());
    EXPECT_EQ(first.back(), 1 + 20 - 7);
}
