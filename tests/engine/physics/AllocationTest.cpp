// Steady-state steps and rays must not touch the heap: this binary counts every operator new.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace {
// Replaces the global operator new and delete with versions over malloc and free, where new counts
// its calls while a flag is set. The test fills a world with bobbing trigger spheres, capsules
// with bodies and one solid box, runs a warm-up, then counts through further frames of the same
// motion. Each frame moves the objects, steps the world and casts rays, while listeners tally
// reports to show that contacts really happened.
bool g_counting = false;
long g_allocations = 0;
} // namespace

void* operator new(std::size_t size) {
    if (g_counting) {
        ++g_allocations;
    }
    // operator new must return a non-null pointer even for size 0, while malloc(0) may return
    // null, which would be taken here for a failure and throw.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

using namespace PhysicsTest;

namespace {
class Counter : public Behaviour, public IPhysicsListener {
public:
    long Reports = 0;
    void OnTriggerEnter(Collider&) override { ++Reports; }
    void OnTriggerStay(Collider&) override { ++Reports; }
    void OnTriggerExit(Collider&) override { ++Reports; }
    // Testing OtherCollider reads the reference a collision carries, so a report counts only if it
    // is set.
    void OnCollisionEnter(const Collision& c) override { Reports += c.OtherCollider ? 1 : 0; }
    void OnCollisionStay(const Collision& c) override { Reports += c.OtherCollider ? 1 : 0; }
    void OnCollisionExit(const Collision& c) override { Reports += c.OtherCollider ? 1 : 0; }
};
} // namespace

TEST(PhysicsAllocation, SteadyStepsAndRaysDoNotAllocate) {
    Runtime rt;
    PhysicsWorld world(rt);
    auto add = [&](Vector3 position, ColliderDesc desc, bool body) {
        GameObject& o = rt.CreateObject("o");
        o.GetTransform().SetPosition(position);
        if (body) {
            o.AddComponent<Rigidbody>();
        }
        AddCollider(o, desc);
        o.AddComponent<Counter>();
        return &o;
    };
    std::vector<GameObject*> bobbing;
    // Spheres stand 1 apart with radius 0.3, so they never touch each other; a mover of radius 0.4
    // reaches 0.7 from its line, meeting its own row but not the next.
    for (int x = 0; x < 20; ++x) {
        for (int z = 0; z < 10; ++z) {
            bobbing.push_back(add({static_cast<float>(x), 0, static_cast<float>(z)},
                                  PhysicsScene::Sphere(0.3f, true), false));
        }
    }
    std::vector<GameObject*> movers;
    for (int i = 0; i < 5; ++i) {
        movers.push_back(add({0, 0, 2.0f * static_cast<float>(i)},
                             {.Shape = ShapeType::Capsule, .Radius = 0.4f, .Height = 1.6f}, true));
    }
    add({10, 0, 4}, PhysicsScene::Box({1, 1, 1}), false); // solid: collision reports carry Refs
    std::vector<RaycastHit> hits;
    hits.reserve(16);
    auto frame = [&](int step) {
        const float t = static_cast<float>(step) * 0.02f;
        for (std::size_t i = 0; i < bobbing.size(); ++i) {
            Vector3 p = bobbing[i]->GetTransform().Position();
            // Inside one layer of cells: the first visit to a cell allocates it (once, by design).
            p.y = 0.15f * std::sin(t * 3.0f + static_cast<float>(i));
            bobbing[i]->GetTransform().SetPosition(p);
        }
        for (std::size_t i = 0; i < movers.size(); ++i) {
            // Back and forth across the field, one period every 100 steps.
            const float x = 10.0f + 10.0f * std::sin(t * 3.14159265f + static_cast<float>(i));
            movers[i]->GetTransform().SetPosition({x, 0, 2.0f * static_cast<float>(i)});
        }
        world.Step();
        RaycastHit hit;
        world.Raycast({static_cast<float>(step % 20), 5, 3}, {0, -1, 0}, hit, 10.0f);
        world.RaycastAll({0, 0.1f, 4}, {1, 0, 0}, hits, 30.0f);
    };
    // Three full sweeps let containers grow and cells be made; in the counted steps, 300 to 499,
    // the movers retrace the same paths twice.
    for (int step = 0; step < 300; ++step) {
        frame(step);
    }
    g_allocations = 0;
    g_counting = true;
    for (int step = 300; step < 500; ++step) {
        frame(step);
    }
    // Off again before the checks, since gtest may allocate for itself.
    g_counting = false;
    EXPECT_EQ(g_allocations, 0);
    // Zero allocations would prove nothing in an idle world.
    EXPECT_GT(world.ContactCount(), 0u);
    EXPECT_GT(movers[0]->GetComponent<Counter>()->Reports, 100);
}
