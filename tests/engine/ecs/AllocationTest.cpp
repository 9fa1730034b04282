// Steady-state frames must not allocate. The binary links the counting allocation functions; the
// count is read around the measured frames only.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ecs/EcsSystems.h"
#include "tests/support/AllocationCounter.h"

using namespace Engine::Ecs;

namespace {

struct Position {
    float X, Y;
};
struct Lifetime {
    int FramesLeft;
};
struct Cargo {
    std::string Name; // heap-free while empty: reset never allocates
    std::vector<int> Items;
};
struct SpawnedSignal {
    int Value;
};
struct HitSignal {};
struct SleepingTag {};

// Creates a few entities every frame, each living a few frames and raising one-frame signals.
class SpawnSystem : public IEcsRunSystem {
public:
    // Hands the injector the address slot for the world; Run dereferences _world unchecked, so
    // injection has to come first.
    void Declare(EcsInjector& in) override { in.World(_world); }
    void Run() override {
        for (int k = 0; k < 7; ++k) {
            Entity e = _world->NewEntity();
            e.Get<Position>().X = static_cast<float>(k);
            // Lifetimes run from 3 to 6 frames: k = 0..6 gives 3, 4, 5, 6, 3, 4, 5, so deaths are
            // spread over several frames.
            e.Get<Lifetime>().FramesLeft = 3 + k % 4;
            e.Get<SpawnedSignal>().Value = k;
            if (k % 2 == 0) e.Get<Cargo>();
            if (k % 3 == 0) e.Get<SleepingTag>();
        }
    }

private:
    World* _world = nullptr;
};

class AgeSystem : public IEcsRunSystem {
public:
    void Declare(EcsInjector& in) override { in.Filter(_aging); }
    void Run() override {
        for (int i : *_aging) {
            Lifetime& life = _aging->Get<Lifetime>(i);
            _aging->Get<Position>(i).Y += 1.0f;
            // The decrement comes before both tests. A lifetime of 6 goes 5, 4 (hit), 3, 2 (hit),
            // 1, 0 (destroyed). The life reference is not touched after Destroy.
            if (--life.FramesLeft == 0) {
                _aging->GetEntity(i).Destroy();
            } else if (life.FramesLeft % 2 == 0) {
                _aging->GetEntity(i).Get<HitSignal>();
                _aging->GetEntity(i).Del<SleepingTag>();
            }
        }
    }

private:
    EcsFilter<Inc<Lifetime, Position>, Exc<SleepingTag>>* _aging = nullptr;
};

class WakeSystem : public IEcsRunSystem {
public:
    void Declare(EcsInjector& in) override { in.Filter(_sleeping); }
    void Run() override {
        for (int i : *_sleeping) {
            Entity e = _sleeping->GetEntity(i);
            // A sleeper keeps its tag during the frame it was born in, because its SpawnedSignal
            // is still present. It is woken a frame later, once the signal has been removed.
            if (e.Has<SpawnedSignal>()) continue;
            e.Del<SleepingTag>();
        }
    }

private:
    EcsFilter<Inc<SleepingTag, Lifetime>>* _sleeping = nullptr;
};

TEST(Allocation, SteadyStateFramesAllocateNothing) {
    World world;
    EcsSystems systems(world);
    systems.Add<SpawnSystem>();
    systems.Add<AgeSystem>();
    systems.Add<WakeSystem>();
    // The one-frame removals form a nested group that is added last, so the systems before it can
    // still see the signals raised in the same frame.
    auto endFrame = std::make_unique<EcsSystems>(world, "EndFrame");
    endFrame->OneFrame<SpawnedSignal>().OneFrame<HitSignal>();
    systems.Add(std::move(endFrame));
    systems.Init();

    // The longest life is 6 counted frames plus a short sleep, so 200 frames are ample for births
    // and deaths to balance.
    for (int frame = 0; frame < 200; ++frame)
        systems.Run(); // pools and filters reach their peak
    const int alive = world.AliveCount();
    const long before = Quorvel::Testing::AllocationCount();
    for (int frame = 0; frame < 1000; ++frame)
        systems.Run();
    // The difference is taken before any expectation runs, which keeps the test framework's own
    // allocations out of the measurement.
    const long allocations = Quorvel::Testing::AllocationCount() - before;
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(alive, 0);
    EXPECT_EQ(world.AliveCount(), alive) << "the scenario is steady: as many entities die as are born";
    systems.Destroy();
}

// Guards the test above: a counter that was not linked in would also report zero. One new and one
// delete must add exactly 1, so releases are not counted.
TEST(Allocation, CountingWorks) {
    const long before = Quorvel::Testing::AllocationCount();
    // A direct call: the optimiser may drop a new-expression whose result goes unused.
    void* p = ::operator new(sizeof(int));
    ::operator delete(p);
    EXPECT_EQ(Quorvel::Testing::AllocationCount() - before, 1);
}

} // namespace
