// The screen switching system in a real ECS root, over screen documents (tests/src/ui_core/data).

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "src/ui_core/ScreensCollection.h"
#include "tests/src/ui_core/unit/ScreensTestSupport.h"

namespace {

using namespace ScreensTest;
using Engine::Core::LogLevel;
using Engine::Core::ScopedLogCapture;
using Modules::UICore::ECSUIScreen;
using Modules::UICore::ScreenUpdateTag;
using Modules::UICore::ShowScreenTag;
using Modules::UICore::UIScreen;
using Modules::UICore::UIUpdate;

// Drives the screen switching system through whole frames and checks the screen entities, scene
// objects, counters and log messages that result. The tests build a ScreensWorld; those that
// switch screens start its ECS root, put ShowScreenTag requests into the world with Request, let
// Tick run a frame and compare the Screens() summary, where "+" marks an active screen. Systems
// pushed into Before and After have to be there before Start, because the groups are built from
// those lists when the root starts. They see the state inside a frame, which is partly gone once
// Tick returns. FirstProbe reads the show and hide counters from the ProbeElement on the screen's
// own object, so the screen documents used with it need one there.
ProbeElement& FirstProbe(UIScreen& screen) {
    return *screen.Screen->GetComponent<ProbeElement>();
}

TEST(ScreenSwitchSystem, FirstRequestInstantiatesInitialisesAndShowsTheScreen) {
    ScreensWorld w;
    int updatesSeenAfter = -1;
    // Counts inside the frame, after the UI core's group has run. Reading the pool after Tick
    // would give 0, and the start value -1 shows whether this system ran at all.
    w.After->Systems.push_back([&](World& world) { updatesSeenAfter = world.GetPool<UIUpdate>().Count(); });
    w.Start();
    const Entity request = w.Request(0, 0);
    w.Tick();

    EXPECT_FALSE(request.IsAlive());
    EXPECT_EQ(w.Count<ShowScreenTag>(), 0);
    EXPECT_EQ(updatesSeenAfter, 1);
    EXPECT_EQ(w.Count<UIUpdate>(), 0) << "UIUpdate is gone with the end of the frame";
    // Fatal on purpose: the lines below take the screen's entity and dereference its components.
    ASSERT_EQ(w.Screens(), "0:0+");
    const Entity entity = w.ScreenEntity(0, 0);
    EXPECT_TRUE(entity.Has<ScreenUpdateTag>());
    UIScreen& screen = entity.Get<UIScreen>();
    ASSERT_NE(screen.Screen.Get(), nullptr);
    ECSUIScreen& ui = *screen.Screen;
    EXPECT_EQ(ui.ID, 0);
    EXPECT_EQ(ui.Layer, 0);
    EXPECT_EQ(ui.World(), &w.TheWorld());
    EXPECT_EQ(ui.GetTransform().Parent(), w.ScreensRoot);
    EXPECT_TRUE(ui.GetGameObject().ActiveSelf());

    // Stretched over the root, the template's offsets kept.
    const auto* rect = ui.GetComponent<Engine::Ui::RectTransform>();
    EXPECT_EQ(rect->AnchorMin(), (Engine::Core::Vector2{0.0f, 0.0f}));
    EXPECT_EQ(rect->AnchorMax(), (Engine::Core::Vector2{1.0f, 1.0f}));
    EXPECT_EQ(rect->Pivot(), (Engine::Core::Vector2{0.5f, 0.5f}));
    EXPECT_EQ(rect->SizeDelta(), (Engine::Core::Vector2{10.0f, 20.0f}));

    // Extensions initialised once each, in list order, before the entity had its UIScreen.
    std::vector<ProbeElement*> probes = ui.GetGameObject().GetComponentsInChildren<ProbeElement>();
    // Fatal as well, since probes[0] and probes[1] are indexed below.
    ASSERT_EQ(probes.size(), 2u);
    ASSERT_EQ(probes[0]->Tag, "first");
    for (ProbeElement* probe : probes) {
        ASSERT_EQ(probe->Inits.size(), 1u) << probe->Tag;
        EXPECT_EQ(probe->Inits[0].TheWorld, &w.TheWorld());
        EXPECT_EQ(probe->Inits[0].Screen, entity);
        // An extension's Init gets the screen's entity before UIScreen is on it, so it cannot read
        // that component there. The object already hangs under the screens root by then.
        EXPECT_FALSE(probe->Inits[0].ScreenHadUIScreen);
        EXPECT_EQ(probe->Inits[0].ScreenParent, w.ScreensRoot);
    }
    // The child search returns "first" at index 0, yet its Init ran after that of probes[1], so
    // list order and hierarchy order differ here and the test can tell them apart. Sequence comes
    // from a counter shared by the whole process, so only comparisons hold, not absolute values.
    EXPECT_LT(probes[1]->Inits[0].Sequence, probes[0]->Inits[0].Sequence) << "in the order of _extensions";
    EXPECT_EQ(FirstProbe(screen).ShownCount, 1);
    EXPECT_EQ(FirstProbe(screen).HiddenCount, 0);
}

TEST(ScreenSwitchSystem, AnotherIdOfTheLayerHidesTheActiveScreen) {
    ScreensWorld w;
    w.Start();
    w.Request(0, 0);
    w.Tick();
    w.Request(0, 1);
    w.Tick();
    // The summary follows filter order, so 0:0, made first, stays in front even after it is
    // hidden.
    EXPECT_EQ(w.Screens(), "0:0- 0:1+");
    UIScreen& first = *w.Screen(0, 0);
    EXPECT_FALSE(first.Screen->GetGameObject().ActiveSelf());
    EXPECT_EQ(FirstProbe(first).HiddenCount, 1);
    EXPECT_FALSE(w.ScreenEntity(0, 0).Has<ScreenUpdateTag>());
    EXPECT_TRUE(w.ScreenEntity(0, 1).Has<ScreenUpdateTag>());

    // Back to the first: found, not instantiated again; inactive screens of the layer stay alone.
    w.Request(0, 0);
    w.Tick();
    EXPECT_EQ(w.Screens(), "0:0+ 0:1-");
    // One show came from the first request and one from the return, which means a found screen
    // runs its show again in full.
    EXPECT_EQ(FirstProbe(first).ShownCount, 2);
    EXPECT_EQ(w.ScreensRoot->ChildCount(), 2u);
}

TEST(ScreenSwitchSystem, HideLayerIdHidesTheLayerAndLaterRequestsShowWithoutInstantiating) {
    ScreensWorld w;
    w.Start();
    w.Request(0, 0);
    w.Request(1, 0);
    w.Tick();
    // The special value goes in the ID field while Layer still picks the target, so layer 1 keeps
    // its active screen.
    w.Request(0, ShowScreenTag::HideLayerID);
    w.Tick();
    EXPECT_EQ(w.Screens(), "0:0- 1:0+");
    // Hiding keeps the objects: both screens remain children of the root, which lets the next
    // request reuse 0:0 and leave the count at 2.
    EXPECT_EQ(w.ScreensRoot->ChildCount(), 2u);
    EXPECT_EQ(w.Count<ShowScreenTag>(), 0);

    w.Request(0, 0);
    w.Tick();
    EXPECT_EQ(w.Screens(), "0:0+ 1:0+");
    EXPECT_EQ(w.ScreensRoot->ChildCount(), 2u);
}

TEST(ScreenSwitchSystem, RequestsOfOneRunAreHandledInCreationOrder) {
    ScreensWorld w;
    int updates = -1;
    w.After->Systems.push_back([&](World& world) { updates = world.GetPool<UIUpdate>().Count(); });
    w.Start();
    // Handled in order within one tick: 0:1 is shown, then hidden in favour of 0:2, then 0:2 is
    // found and shown once more. That gives 0:1 one show and one hide, and 0:2 two shows.
    w.Request(0, 1);
    w.Request(0, 2);
    w.Request(0, 2); // the second request for a screen made in this run finds it
    w.Tick();
    EXPECT_EQ(w.Screens(), "0:1- 0:2+");
    EXPECT_EQ(w.ScreensRoot->ChildCount(), 2u);
    EXPECT_EQ(updates, 3) << "one UIUpdate per handled request";
    UIScreen& one = *w.Screen(0, 1);
    EXPECT_EQ(FirstProbe(one).ShownCount, 1);
    EXPECT_EQ(FirstProbe(one).HiddenCount, 1);
    EXPECT_EQ(FirstProbe(*w.Screen(0, 2)).ShownCount, 2);
}

TEST(ScreenSwitchSystem, LayersAreIndependent) {
    ScreensWorld w;
    w.Start();
    w.Request(0, 0);
    w.Tick();
    // Layer 0 already has an active screen, and opening one on layer 1 must not run its hide,
    // hence the HiddenCount of 0 below.
    w.Request(1, 0);
    w.Tick();
    EXPECT_EQ(w.Screens(), "0:0+ 1:0+");
    EXPECT_EQ(FirstProbe(*w.Screen(0, 0)).HiddenCount, 0);
    w.Request(1, ShowScreenTag::HideLayerID);
    w.Tick();
    EXPECT_EQ(w.Screens(), "0:0+ 1:0-");
}

TEST(ScreenSwitchSystem, ShowSelfDuringAShowIsHandledInTheNextRun) {
    ScreensWorld w;
    std::vector<int> pendingAfter;
    w.After->Systems.push_back(
        [&](World& world) { pendingAfter.push_back(world.GetPool<ShowScreenTag>().Count()); });
    w.Start();
    // The show event of screen 0:3 makes a new request for the same screen, so there is a
    // follow-up after each show.
    w.Request(0, 3);
    w.Tick();
    UIScreen& screen = *w.Screen(0, 3);
    EXPECT_EQ(FirstProbe(screen).ShownCount, 1);
    EXPECT_EQ(pendingAfter.back(), 1) << "the request made by the show listener waits for the next run";
    w.Tick();
    EXPECT_EQ(FirstProbe(screen).ShownCount, 2) << "requesting the active screen runs its show again";
    // The count stays at 1 and does not grow: the run consumed the waiting request, and the
    // repeated show made one new request.
    EXPECT_EQ(pendingAfter.back(), 1);
    EXPECT_EQ(w.ScreensRoot->ChildCount(), 1u);
}

TEST(ScreenSwitchSystem, ScreenUpdateTagLivesUntilTheNextRunOfTheGroup) {
    ScreensWorld w;
    std::vector<std::string> seen;
    auto probe = [&](const char* where) {
        // The returned lambda outlives this call, so it copies the parameter where and refers only
        // to seen, which lives as long as the test body.
        return [&seen, where](World& world) {
            seen.push_back(std::string(where) + std::to_string(world.GetPool<ScreenUpdateTag>().Count()));
        };
    };
    w.Before->Systems.push_back(probe("before"));
    w.After->Systems.push_back(probe("after"));
    w.Start();
    w.Request(0, 0);
    w.Tick();
    w.Tick();
    // In frame one the tag is absent before the group and present after it. In frame two it is
    // still there before the group, and the group's run takes it away because no new request came.
    EXPECT_EQ(seen, (std::vector<std::string>{"before0", "after1", "before1", "after0"}));
}

TEST(ScreenSwitchSystem, RequestsMadeBeforeTheGroupRunAreHandledInTheSameFrame) {
    ScreensWorld w;
    bool sent = false;
    w.Before->Systems.push_back([&](World& world) {
        if (sent) return;
        // The system runs in each frame, and the flag limits it to a single request.
        sent = true;
        world.NewEntity().Get<ShowScreenTag>() = {0, 1};
    });
    std::string after;
    // Reads the summary from inside the frame. A check after Tick could not tell whether the
    // screen was there by the time the After group ran.
    w.After->Systems.push_back([&](World&) { after = w.Screens(); });
    w.Start();
    w.Tick();
    EXPECT_EQ(after, "0:1+");
}

TEST(ScreenSwitchSystem, ConfigurationErrorsDropTheRequestWithAMessage) {
    struct Case {
        std::int32_t Layer;
        std::int32_t ID;
        const char* Message;
    };
    const Case cases[] = {
        {0, 9, "layer 0 of the screens collection \"screens/collection.json\" has no screen with ID 9"},
        {4, 0, "the screens collection \"screens/collection.json\" has no layer 4"},
        {0, 4, "the prefab \"screens/no_screen.json\", has no ECSUIScreen on its root"},
        {0, 5, "has no prefab"},
        {0, 7, "has no screen with ID 7"}, // held only by a later layer with the same LayerID
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Layer) + ":" + std::to_string(c.ID));
        ScreensWorld w;
        int updates = -1;
        w.After->Systems.push_back([&](World& world) { updates = world.GetPool<UIUpdate>().Count(); });
        w.Start();
        // A valid screen is shown first, so the faulty request has an active screen to hide or to
        // leave alone.
        w.Request(0, 0);
        w.Tick();
        // Capturing starts after the valid request, so the lines caught belong to the faulty one.
        ScopedLogCapture log;
        const Entity request = w.Request(c.Layer, c.ID);
        w.Tick();
        EXPECT_FALSE(request.IsAlive());
        // The lambda overwrites the value in each frame, so this 1 belongs to the dropped request
        // alone: UIUpdate is sent even if no screen could be shown.
        EXPECT_EQ(updates, 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.Message))
            << (log.Lines().empty() ? "" : log.Lines()[0].Text);
        EXPECT_TRUE(log.Contains(LogLevel::Error,
                                 "layer " + std::to_string(c.Layer) + ", ID " + std::to_string(c.ID)));
        // A request for a missing screen of the same layer still hides the active one.
        EXPECT_EQ(w.Screens(), c.Layer == 0 ? "0:0-" : "0:0+");
        // The one child is 0:0 from the set-up; the failed request left no half-made object under
        // the root.
        EXPECT_EQ(w.ScreensRoot->ChildCount(), 1u);
    }
}

TEST(ScreenSwitchSystem, NoCollectionDropsEveryRequestWithAMessage) {
    // Capturing begins before the world exists, because the first message is due by the end of
    // Start, ahead of any request.
    ScopedLogCapture log;
    ScreensWorld w(TestData(), "");
    w.Start();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "has no screens collection (_screens)"));
    const Entity request = w.Request(0, 0);
    w.Tick();
    EXPECT_FALSE(request.IsAlive());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no screens collection is set; the request for layer 0, ID 0"));
    EXPECT_EQ(w.Screens(), "");
}

TEST(ScreenSwitchSystem, EmptySlotsAreLoggedAndSkipped) {
    ScreensWorld w;
    w.Start();
    ScopedLogCapture log;
    w.Request(0, 6);
    w.Tick();
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "screen \"BrokenSlots\" (layer 0, ID 6): slot 1 of the show chain is empty"));
    // The hide chain is reported although nothing has been hidden yet, so its slots are checked
    // when the screen is made and not on first use.
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "screen \"BrokenSlots\" (layer 0, ID 6): slot 0 of the hide chain is empty"));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "screen \"BrokenSlots\" (layer 0, ID 6): slot 0 of _extensions is empty"));
    ECSUIScreen& ui = *w.Screen(0, 6)->Screen;
    // The empty slot 0 does not end the extension list as an empty slot ends a chain: the probe
    // behind it still got its one Init.
    EXPECT_EQ(ui.GetComponent<ProbeElement>()->Inits.size(), 1u)
        << "the slots after an empty one still count";
    const Engine::Scene::Transform& root = ui.GetTransform();
    EXPECT_TRUE(root.Find("Panel")->GetGameObject().ActiveSelf());
    EXPECT_FALSE(root.Find("Never")->GetGameObject().ActiveSelf()) << "the show chain ends at the empty slot";

    w.Request(0, 0);
    w.Tick(); // hiding through an empty first slot does nothing, and does not crash
    EXPECT_EQ(w.Screens(), "0:6- 0:0+");
}

TEST(ScreenSwitchSystem, TearingDownTheEcsRootTakesItsScreensAlong) {
    ScreensWorld w;
    w.Start();
    w.Request(0, 0);
    w.Request(1, 0);
    w.Tick();
    // The handle turns false once its object is destroyed, which makes it possible to ask about
    // the old screen after the world has gone.
    Engine::Scene::Ref<ECSUIScreen> old = w.Screen(0, 0)->Screen;
    ASSERT_TRUE(old);

    w.EcsObject->SetActive(false); // the world goes: screens bound to it must not stay behind
    EXPECT_FALSE(old->GetGameObject().ActiveSelf());
    // Deactivation came at once with SetActive(false). Destruction is complete only after this
    // tick, so the two effects are checked on either side of it.
    w.Tick();
    EXPECT_FALSE(old);
    EXPECT_EQ(w.ScreensRoot->ChildCount(), 0u);

    w.EcsObject->SetActive(true);
    // The restarted root has a new world without screen entities, so this request instantiates the
    // screen again and binds it to that world.
    w.Request(0, 0);
    w.Tick();
    EXPECT_EQ(w.Screens(), "0:0+");
    EXPECT_EQ(w.Screen(0, 0)->Screen->World(), &w.TheWorld());
    EXPECT_EQ(w.ScreensRoot->ChildCount(), 1u);
}

TEST(ScreensCollection, FirstMatchingLayerAndEntryWin) {
    ScreensWorld w;
    // The collection is queried directly, so the root is not started and no frame runs.
    const Modules::UICore::ScreensCollection& collection = *w.Provider->Screens();
    EXPECT_EQ(collection.FindLayer(0), collection.Layers[0].Get());
    EXPECT_EQ(collection.FindLayer(1), collection.Layers[1].Get());
    EXPECT_EQ(collection.FindLayer(2), nullptr);
    // GetScreen takes the ID first and the layer second, the reverse of Request(layer, id). This
    // call asks for ID 7 on layer 0, while GetScreen(0, 1) below asks for ID 0 on layer 1.
    EXPECT_EQ(collection.GetScreen(7, 0), nullptr)
        << "later layers with the same LayerID are never consulted";
    ASSERT_NE(collection.GetScreen(0, 0), nullptr);
    EXPECT_EQ(collection.GetScreen(0, 0)->Name(), "PlainScreen") << "the first entry with an ID wins";
    EXPECT_EQ(collection.GetScreen(0, 1)->Name(), "PlainScreen");
    EXPECT_EQ(collection.GetScreen(4, 0), nullptr) << "a prefab without a screen on its root";
    EXPECT_EQ(collection.GetScreen(5, 0), nullptr) << "an entry without a prefab";
    EXPECT_EQ(collection.GetScreen(0, -3), nullptr);
}

} // namespace
