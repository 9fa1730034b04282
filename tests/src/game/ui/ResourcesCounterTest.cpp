// The money and garbage counters: the view that makes the counter entity, and the system that
// writes the values and consumes the counter signals.

#include <gtest/gtest.h>

#include "src/game/ui/ResourcesCounterView.h"
#include "tests/src/game/ui/CoinsTestSupport.h"

namespace {

using namespace CoinsTest;
using General::ResourcesCounter;
using General::UpdateCounterTag;

// Counts the tags in the whole world, whether they sit on a separate signal entity or on a counter
// itself.
int Signals(Engine::Ecs::World& world) {
    return world.GetPool<UpdateCounterTag>().Count();
}

TEST(ResourcesCounter, EveryWriteSignalsAndOneRunRewritesTheCountersAndLeavesNoSignal) {
    CoinsWorld w;
    const CounterParts a = w.AddCounter();
    const CounterParts b = w.AddCounter();
    w.Start();
    // Taken after Start, so the two counters and anything Init makes are already in the baseline.
    const int alive = w.World.AliveCount();
    w.Data->SetMoney(31);
    w.Data->SetMoney(31); // unchanged: still a signal
    w.Data->SetMoney(45);
    w.Data->SetGarbage(7);
    // Three SetMoney calls and one SetGarbage make four signals. Each sits on an entity of its
    // own, so the alive count rises by four as well.
    EXPECT_EQ(Signals(w.World), 4);
    EXPECT_EQ(w.World.AliveCount(), alive + 4);
    w.Frame();
    // The run writes the current value, 45, and not the values that were set on the way. Both
    // counters must be filled before the signals are gone, or the second would keep its old text.
    for (const CounterParts* c : {&a, &b}) {
        EXPECT_EQ(c->Money->GetText(), "45");
        EXPECT_EQ(c->Garbage->GetText(), "7");
    }
    EXPECT_EQ(Signals(w.World), 0);
    EXPECT_EQ(w.World.AliveCount(), alive) << "the signal entities are gone, the counters stay";

    // A text the system would never write, so it shows whether the next run touched the label.
    a.Money->SetText("stale");
    w.Frame();
    EXPECT_EQ(a.Money->GetText(), "stale") << "no signal, no rewrite";
    w.Data->SetMoney(-3);
    w.Frame();
    EXPECT_EQ(a.Money->GetText(), "-3");
}

TEST(ResourcesCounter, WithNoCounterTheSignalsStillEnd) {
    CoinsWorld w;
    w.Start();
    const int alive = w.World.AliveCount();
    // The first value, 0, equals the starting garbage and still signals, so 50 signals wait for a
    // single run. They must be consumed even though there is no counter to write to.
    for (int i = 0; i < 50; ++i)
        w.Data->SetGarbage(i);
    w.Frame();
    EXPECT_EQ(Signals(w.World), 0);
    EXPECT_EQ(w.World.AliveCount(), alive);
}

TEST(ResourcesCounter, ACounterWhoseLabelsAreGoneIsSkipped) {
    CoinsWorld w;
    const CounterParts c = w.AddCounter();
    w.Start();
    // Only the money label goes; the counter entity stays and still refers to it. The garbage
    // label must be written all the same.
    w.Runtime().DestroyImmediate(c.Money->GetGameObject());
    w.Data->SetGarbage(2);
    w.Frame();
    EXPECT_EQ(c.Garbage->GetText(), "2");
    EXPECT_EQ(Signals(w.World), 0);
}

TEST(ResourcesCounterView, InitMakesOneSignalledCounterThatTheSystemFillsAndDestroyEnds) {
    CoinsWorld w(120);
    Engine::Scene::GameObject& object = w.Runtime().CreateObject("Counters");
    object.SetActive(false); // wakes once its parts are set
    auto& view = object.AddComponent<UI::ResourcesCounterView>();
    CounterParts own;
    own.Money = &Engine::Ui::CreateUiObject(w.Runtime(), "ViewMoney")
                     .GetGameObject()
                     .AddComponent<Engine::Ui::Text>();
    own.Garbage = &Engine::Ui::CreateUiObject(w.Runtime(), "ViewGarbage")
                       .GetGameObject()
                       .AddComponent<Engine::Ui::Text>();
    own.Icon = &w.Runtime().CreateObject("ViewIcon").GetTransform();
    view.Set(own.Money, own.Garbage, own.Icon);
    object.SetActive(true);
    w.Data->SetGarbage(9);
    w.Start();
    w.Frame(); // consumes the garbage signal
    // Taken once the garbage signal has been consumed, so the later rise by one is the view's
    // counter alone.
    const int alive = w.World.AliveCount();

    view.Init(w.World, Entity::Null());
    const Entity counter = view.CounterEntity();
    ASSERT_TRUE(counter.IsAlive());
    ASSERT_TRUE(counter.Has<ResourcesCounter>());
    // The tag sits on the counter itself, not on an entity of its own. Consuming the signal must
    // therefore remove the tag and leave the entity alive.
    EXPECT_TRUE(counter.Has<UpdateCounterTag>());
    EXPECT_EQ(counter.Get<ResourcesCounter>().CoinIcon.Get(), own.Icon);
    view.Init(w.World, Entity::Null());
    EXPECT_EQ(view.CounterEntity(), counter) << "a second Init keeps the one counter";
    EXPECT_EQ(w.World.AliveCount(), alive + 1);

    w.Frame();
    EXPECT_EQ(own.Money->GetText(), "120") << "filled in the next run, without any change of value";
    EXPECT_EQ(own.Garbage->GetText(), "9");
    EXPECT_TRUE(counter.IsAlive()) << "the counter keeps its ResourcesCounter";
    EXPECT_FALSE(counter.Has<UpdateCounterTag>());

    // Ends the view, and its counter entity with it. The labels and the icon are separate objects
    // and stay.
    w.Runtime().DestroyImmediate(object);
    EXPECT_FALSE(counter.IsAlive());
    EXPECT_EQ(w.World.AliveCount(), alive);
}

} // namespace
