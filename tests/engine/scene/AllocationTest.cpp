// Steady-state frames must not touch the heap: this binary counts every operator new.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/support/AllocationCounter.h"

using namespace Engine::Scene;

namespace {

// Moves its object every frame and keeps a routine alive, like a floating garbage piece.
class Floater : public Behaviour {
public:
    float Phase = 0;

protected:
    void Start() override { StartRoutine(Bob()); }
    void Update() override {
        Phase += GetRuntime().GetClock().DeltaTime();
        GetTransform().SetLocalPosition({Phase, 0, 0});
        Sum += GetTransform().Position().x;
    }

private:
    Routine Bob() {
        for (;;) {
            co_await NextFrame();
            co_await WaitForSeconds(0.01f);
            GetTransform().SetLocalRotation(Engine::Core::Quaternion::Euler(0, Phase, 0));
        }
    }

public:
    float Sum = 0;
};

struct Idle : Behaviour {}; // no callbacks at all: should cost nothing per frame

} // namespace

TEST(SceneAllocation, SteadyFramesDoNotAllocate) {
    Runtime rt;
    struct Quiet : IFrameService {
        int Steps = 0;
        void PhysicsStep(float) override { ++Steps; }
    } service;
    rt.AddFrameService(service);
    GameObject& root = rt.CreateObject("level");
    for (int i = 0; i < 500; ++i) {
        GameObject& piece = rt.CreateObject("piece", &root.GetTransform());
        piece.AddComponent<Floater>();
        piece.AddComponent<Idle>();
        rt.CreateObject("debris", &piece.GetTransform());
    }
    for (int frame = 0; frame < 5; ++frame) {
        rt.Tick(1.0 / 60.0); // starts, first routine suspensions, list compaction
    }
    const long before = Quorvel::Testing::AllocationCount();
    for (int frame = 0; frame < 120; ++frame) {
        rt.Tick(1.0 / 60.0);
    }
    EXPECT_EQ(Quorvel::Testing::AllocationCount() - before, 0);
    EXPECT_EQ(rt.RoutineCount(), 500u);
    EXPECT_GT(service.Steps, 90);
}
