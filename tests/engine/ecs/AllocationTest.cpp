// Steady-state frames must not allocate. This binary replaces the global allocation functions with
// counting ones; the count is read around the measured frames only.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/ecs/EcsSystems.h"

namespace {
std::atomic<long> g_allocations{0};

void* CountedAlloc(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* CountedAlignedAlloc(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const auto alignment = static_cast<std::size_t>(align);
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    if (void* p = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded)) return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) {
    return CountedAlloc(size);
}
void* operator new[](std::size_t size) {
    return CountedAlloc(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return CountedAlignedAlloc(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return CountedAlignedAlloc(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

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
    void Declare(EcsInjector& in) override { in.World(_world); }
    void Run() override {
        for (int k = 0; k < 7; ++k) {
            Entity e = _world->NewEntity();
            e.Get<Position>().X = static_cast<float>(k);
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
    auto endFrame = std::make_unique<EcsSystems>(world, "EndFrame");
    endFrame->OneFrame<SpawnedSignal>().OneFrame<HitSignal>();
    systems.Add(std::move(endFrame));
    systems.Init();

    for (int frame = 0; frame < 200; ++frame)
        systems.Run(); // pools and filters reach their peak
    const int alive = world.AliveCount();
    const long before = g_allocations.load();
    for (int frame = 0; frame < 1000; ++frame)
        systems.Run();
    const long allocations = g_allocations.load() - before;
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(alive, 0);
    EXPECT_EQ(world.AliveCount(), alive) << "the scenario is steady: as many entities die as are born";
    systems.Destroy();
}

TEST(Allocation, CountingWorks) {
    const long before = g_allocations.load();
    auto* p = new int(3);
    delete p;
    EXPECT_EQ(g_allocations.load() - before, 1);
}

} // namespace
