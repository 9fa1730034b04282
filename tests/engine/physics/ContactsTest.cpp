// Contact reports: enter/stay/exit on both objects, what pairs up, the order of reports, and
// colliders leaving the world in every way, including from inside the callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace PhysicsTest;

namespace {
// A hundred units out along x, beyond the reach of anything placed near the origin here, as the
// largest radius is 1. Objects start at Far to have no contact yet, or are sent there to end one.
// Negated, it puts a second object out of reach of both the origin and Far.
const Vector3 Far{100, 0, 0};
} // namespace

// Walks one trigger contact through its whole life by moving the body between steps. The radii are
// 0.5 and 1.0, so the two shapes touch while their centres are at most 1.5 apart.
TEST(PhysicsContacts, TriggerEnterStayExitReachBothObjects) {
    PhysicsScene s;
    GameObject& mover = s.Add("mover", Far, PhysicsScene::Sphere(0.5f), true);
    s.Add("zone", {0, 0, 0}, PhysicsScene::Sphere(1.0f, true));

    EXPECT_TRUE(s.StepAndTake().empty());
    // 1.2 is less than the 1.5 the radii add up to, so the contact begins at the next step and not
    // at the move itself. The mover was added first, so it is told first.
    mover.GetTransform().SetPosition({1.2f, 0, 0});
    EXPECT_EQ(s.StepAndTake(), (Journal{"mover:TriggerEnter:zone", "zone:TriggerEnter:mover"}));
    EXPECT_EQ(s.StepAndTake(), (Journal{"mover:TriggerStay:zone", "zone:TriggerStay:mover"}));
    // 1.6 is more than 1.5, so the pair has come apart. The exit is reported once, and the step
    // after it must be silent.
    mover.GetTransform().SetPosition({1.6f, 0, 0});
    EXPECT_EQ(s.StepAndTake(), (Journal{"mover:TriggerExit:zone", "zone:TriggerExit:mover"}));
    EXPECT_TRUE(s.StepAndTake().empty());
    EXPECT_EQ(s.World.ContactCount(), 0u);
}

namespace {
// Moves its object to the next scripted position at every FixedUpdate, and journals Update.
class Script : public Behaviour {
public:
    // The journal is kept by reference and must outlive the component; the path is owned by the
    // script.
    Script(Journal& journal, std::vector<Vector3> path) : _journal(journal), _path(std::move(path)) {}

protected:
    void FixedUpdate() override {
        // Once the path is used up the object rests at its last position, so extra fixed steps are
        // harmless.
        if (_next < _path.size()) {
            GetTransform().SetPosition(_path[_next++]);
        }
    }
    // Shares the journal with the contact reports, so its place among them shows whether they came
    // before or after the frame's Update.
    void Update() override { _journal.push_back("Update"); }

private:
    Journal& _journal;
    std::vector<Vector3> _path;
    std::size_t _next = 0;
};
} // namespace

// The script feeds one position to each fixed step, and its five positions cover the 2 + 2 + 0 + 1
// steps of the four ticks. Each position is set before that step looks for contacts, so the third
// one, Far, already ends the contact in the third step.
TEST(PhysicsContacts, FixedStepsOfOneFrameAllReportBeforeItsUpdate) {
    PhysicsScene s;
    GameObject& mover = s.Add("mover", {0, 0, 0}, PhysicsScene::Sphere(0.5f), true);
    s.Add("zone", {0, 0, 0}, PhysicsScene::Sphere(1.0f, true));
    // Steps: in, in | out, in again (one frame of two steps) | none | in.
    mover.AddComponent<Script>(s.Log, std::vector<Vector3>{{0, 0, 0}, {0, 0, 0}, Far, {0, 0, 0}, {0, 0, 0}});

    // 0.04 holds two fixed steps of 0.02 but one Update: the first step enters, the second stays,
    // and both are in the journal before "Update".
    s.Rt.Tick(0.04);
    EXPECT_EQ(s.Take(), (Journal{"mover:TriggerEnter:zone", "zone:TriggerEnter:mover",
                                 "mover:TriggerStay:zone", "zone:TriggerStay:mover", "Update"}));
    // Out and back in within a single frame must show as an exit and a new enter, not be merged
    // into a stay.
    s.Rt.Tick(0.04);
    EXPECT_EQ(s.Take(), (Journal{"mover:TriggerExit:zone", "zone:TriggerExit:mover",
                                 "mover:TriggerEnter:zone", "zone:TriggerEnter:mover", "Update"}));
    s.Rt.Tick(0.01); // no fixed step: the contact goes on, unreported
    EXPECT_EQ(s.Take(), (Journal{"Update"}));
    // The 0.01 left over from the last tick and this 0.01 make up one fixed step. It reports a
    // stay, not an enter, which proves the contact lived through the frame without a step.
    s.Rt.Tick(0.01);
    EXPECT_EQ(s.Take(), (Journal{"mover:TriggerStay:zone", "zone:TriggerStay:mover", "Update"}));
}

TEST(PhysicsContacts, SolidPairsReportCollisionsWithContactData) {
    PhysicsScene s;
    GameObject& mover = s.Add("mover", Far, PhysicsScene::Sphere(1.0f), true);
    GameObject& rock = s.Add("rock", {0, 0, 0}, PhysicsScene::Sphere(1.0f));
    // The centres are 1.5 apart with radii 1 and 1, so the depth is 2 - 1.5 = 0.5. On the x axis
    // the spheres share 0.5 to 1, and the contact point is the middle of that, 0.75.
    mover.GetTransform().SetPosition({1.5f, 0, 0});
    EXPECT_EQ(s.StepAndTake(), (Journal{"mover:CollisionEnter:rock", "rock:CollisionEnter:mover"}));

    const Collision& seenByMover = s.ListenerOf(mover).LastCollision;
    EXPECT_EQ(seenByMover.OtherCollider.Get(), rock.GetComponent<Collider>());
    EXPECT_EQ(seenByMover.ThisCollider.Get(), mover.GetComponent<Collider>());
    EXPECT_TRUE(Vector3::Approximately(seenByMover.Normal, {1, 0, 0})) << "from the other towards this one";
    EXPECT_TRUE(Vector3::Approximately(seenByMover.Point, {0.75f, 0, 0}));
    EXPECT_NEAR(seenByMover.Depth, 0.5f, 1e-5f);
    // Each side gets the contact from its own point of view, so the rock's normal is the mover's
    // turned round.
    EXPECT_TRUE(Vector3::Approximately(s.ListenerOf(rock).LastCollision.Normal, {-1, 0, 0}));

    EXPECT_EQ(s.StepAndTake(), (Journal{"mover:CollisionStay:rock", "rock:CollisionStay:mover"}));
    // Turning one side into a trigger ends the collision and starts a trigger contact.
    rock.GetComponent<Collider>()->IsTrigger = true;
    // The exit is still of the kind that was entered, a collision, although the collider is a
    // trigger by now. Both sides get the old kind's exit before the new kind's enter, all in one
    // step.
    EXPECT_EQ(s.StepAndTake(), (Journal{"mover:CollisionExit:rock", "rock:CollisionExit:mover",
                                        "mover:TriggerEnter:rock", "rock:TriggerEnter:mover"}));
}

TEST(PhysicsContacts, WhatPairsUp) {
    // Pairs need a body on at least one side, and never join colliders of one object or one body.
    PhysicsScene s;
    // The two statics overlap, 0.5 apart with a reach of 2, yet stay silent in the first step
    // because neither has a body.
    s.Add("staticA", {0, 0, 0}, PhysicsScene::Sphere(1.0f, true));
    s.Add("staticB", {0.5f, 0, 0}, PhysicsScene::Sphere(1.0f));

    GameObject& body = s.Add("body", {20, 0, 0}, PhysicsScene::Sphere(1.0f), true);
    AddCollider(body, PhysicsScene::Sphere(0.5f, true)); // second collider of the same object
    GameObject& child = s.Rt.CreateObject("child", &body.GetTransform());
    AddCollider(child, PhysicsScene::Sphere(1.0f, true)); // part of the same body
    // Reports go to the object that holds the collider, not to the one that holds the body, so the
    // child needs a listener of its own. Its contact is not repeated on "body".
    child.AddComponent<Listener>(s.Log);

    GameObject& rider = s.Rt.CreateObject("rider", &body.GetTransform());
    // Half a unit from the body's centre the rider, radius 0.25, touches all three colliders
    // there: the reach is 1.25 with the two large ones and 0.75 with the small one.
    rider.GetTransform().SetLocalPosition({0.5f, 0, 0});
    rider.AddComponent<Rigidbody>(); // a nested body claims its own subtree
    AddCollider(rider, PhysicsScene::Sphere(0.25f, true));
    rider.AddComponent<Listener>(s.Log);

    // Both colliders of "body" touch the rider: two pairs.
    EXPECT_EQ(s.StepAndTake(),
              (Journal{"body:TriggerEnter:rider", "rider:TriggerEnter:body", "body:TriggerEnter:rider",
                       "rider:TriggerEnter:body", "child:TriggerEnter:rider", "rider:TriggerEnter:child"}));
    // "body" and "rider" carry a Rigidbody; the child and the two statics add nothing to the
    // count.
    EXPECT_EQ(s.World.BodyCount(), 2u);

    // The setting takes effect at the next step: the static pair enters while the older contacts
    // simply stay. It comes first because its objects were created first.
    s.World.Settings().ReportStaticPairs = true;
    EXPECT_EQ(s.StepAndTake(),
              (Journal{"staticA:TriggerEnter:staticB", "staticB:TriggerEnter:staticA",
                       "body:TriggerStay:rider", "rider:TriggerStay:body", "body:TriggerStay:rider",
                       "rider:TriggerStay:body", "child:TriggerStay:rider", "rider:TriggerStay:child"}));

    // Without its Rigidbody the rider joins the outer body: its three contacts end, and so does
    // the static pair.
    s.World.Settings().ReportStaticPairs = false;
    // Three rider contacts and the static pair make four pairs, each told to both sides, hence
    // eight exits. Nothing has moved; it is the ownership of the rider's collider that changed.
    s.Rt.DestroyImmediate(*rider.GetComponent<Rigidbody>());
    const Journal j = s.StepAndTake();
    EXPECT_EQ(std::count_if(j.begin(), j.end(),
                            [](const std::string& r) { return r.find("Exit") != std::string::npos; }),
              8);
    EXPECT_EQ(s.World.ContactCount(), 0u);

    // Taken out from under the body, the rider is a static beside it, touching the body's three
    // colliders; put back, it is part of the body again and those contacts end.
    auto count = [](const Journal& journal, const char* what) {
        return std::count_if(journal.begin(), journal.end(),
                             [what](const std::string& r) { return r.find(what) != std::string::npos; });
    };
    // The rider keeps its world position near x = 20.5 when it loses its parent, otherwise it
    // would not touch the body. Three pairs with two sides each give six enters.
    rider.GetTransform().SetParent(nullptr);
    EXPECT_EQ(count(s.StepAndTake(), "Enter"), 6);
    EXPECT_EQ(s.World.ContactCount(), 3u);
    // Again nothing moves: sharing a body is enough to end the three contacts.
    rider.GetTransform().SetParent(&body.GetTransform());
    EXPECT_EQ(count(s.StepAndTake(), "Exit"), 6);
    EXPECT_EQ(s.World.ContactCount(), 0u);
}

TEST(PhysicsContacts, LayerMatrixFiltersPairs) {
    PhysicsScene s;
    GameObject& mover = s.Add("mover", {0, 0, 0}, PhysicsScene::Sphere(1.0f), true);
    GameObject& zone = s.Add("zone", {0, 0, 0}, PhysicsScene::Sphere(1.0f, true));
    mover.SetLayer(8);
    zone.SetLayer(9);
    // Set as (9, 8) and read back as (8, 9): the matrix must give the same answer in either order.
    s.World.LayerMatrix().SetCollides(9, 8, false);
    EXPECT_FALSE(s.World.LayerMatrix().Collides(8, 9));
    EXPECT_TRUE(s.StepAndTake().empty());

    s.World.LayerMatrix().SetCollides(8, 9, true);
    EXPECT_EQ(s.StepAndTake().size(), 2u);
    // Moving to a layer that does not collide ends the contact at the next step.
    s.World.LayerMatrix().SetCollides(8, 10, false);
    // Layers 8 and 9 still collide and both objects are still at the origin, so the exit can come
    // from the layer change alone.
    zone.SetLayer(10);
    EXPECT_EQ(s.StepAndTake(), (Journal{"mover:TriggerExit:zone", "zone:TriggerExit:mover"}));
}

// The mover is created between the zones, so it is the larger id beside zone1 and the smaller one
// beside zone2 and zone3. Within a pair the smaller id is told first, which is why zone1 speaks
// before the mover but zone2 and zone3 speak after it.
TEST(PhysicsContacts, ReportsFollowThePairKeyOrder) {
    PhysicsScene s;
    s.Add("zone1", {0, 0, 0}, PhysicsScene::Sphere(1.0f, true));
    GameObject& mover = s.Add("mover", Far, PhysicsScene::Sphere(0.5f), true);
    s.Add("zone2", {0.5f, 0, 0}, PhysicsScene::Sphere(1.0f, true));
    s.Add("zone3", {-0.5f, 0, 0}, PhysicsScene::Sphere(1.0f, true));
    // Brings the mover into all three zones in one step, so the order of the reports cannot come
    // from the order of arrival. The zones overlap each other too, but without a body they do not
    // pair.
    mover.GetTransform().SetPosition({0, 0, 0});
    // Pairs by (smaller id, larger id): (zone1, mover), (mover, zone2), (mover, zone3).
    EXPECT_EQ(s.StepAndTake(),
              (Journal{"zone1:TriggerEnter:mover", "mover:TriggerEnter:zone1", "mover:TriggerEnter:zone2",
                       "zone2:TriggerEnter:mover", "mover:TriggerEnter:zone3", "zone3:TriggerEnter:mover"}));
}

TEST(PhysicsContacts, OnlyActiveEnabledListenersAreCalled) {
    PhysicsScene s;
    GameObject& mover = s.Add("mover", {0, 0, 0}, PhysicsScene::Sphere(0.5f), true);
    s.Add("zone", {0, 0, 0}, PhysicsScene::Sphere(1.0f, true));
    // A disabled listener silences its own side; the contact is still tracked and the zone still
    // hears of it.
    s.ListenerOf(mover).SetEnabled(false);
    EXPECT_EQ(s.StepAndTake(), (Journal{"zone:TriggerEnter:mover"}));
    s.ListenerOf(mover).SetEnabled(true);
    // The contact began in the step before, so the listener now gets a stay and no belated enter.
    EXPECT_EQ(s.StepAndTake(), (Journal{"mover:TriggerStay:zone", "zone:TriggerStay:mover"}));
}

namespace {
// One way for an object to leave the world, and the way back if there is one. Both functions get
// the scene and the mover.
struct LeaveCase {
    std::string Name;
    std::function<void(PhysicsScene&, GameObject&)> Leave;
    std::function<void(PhysicsScene&, GameObject&)> Return; // null: it cannot come back
};
} // namespace

TEST(PhysicsContacts, LeavingTheWorldEndsContactsAtOnce) {
    const std::vector<LeaveCase> cases = {
        {"deactivated", [](PhysicsScene&, GameObject& o) { o.SetActive(false); },
         [](PhysicsScene&, GameObject& o) { o.SetActive(true); }},
        {"parent deactivated",
         [](PhysicsScene& s, GameObject& o) {
             // The mover itself stays switched on and is inactive through its parent alone. That
             // is why the matching return switches the parent back on.
             GameObject& parent = s.Rt.CreateObject("parent");
             o.GetTransform().SetParent(&parent.GetTransform());
             parent.SetActive(false);
         },
         [](PhysicsScene&, GameObject& o) { o.GetTransform().Parent()->GetGameObject().SetActive(true); }},
        {"collider disabled",
         [](PhysicsScene&, GameObject& o) { o.GetComponent<Collider>()->SetEnabled(false); },
         [](PhysicsScene&, GameObject& o) { o.GetComponent<Collider>()->SetEnabled(true); }},
        {"collider destroyed",
         [](PhysicsScene& s, GameObject& o) { s.Rt.DestroyImmediate(*o.GetComponent<Collider>()); }, nullptr},
        {"object destroyed", [](PhysicsScene& s, GameObject& o) { s.Rt.DestroyImmediate(o); }, nullptr},
    };
    // Each case gets a fresh scene, since some of them destroy the mover for good.
    for (const LeaveCase& c : cases) {
        PhysicsScene s;
        GameObject& mover = s.Add("mover", {0, 0, 0}, PhysicsScene::Sphere(0.5f), true);
        GameObject& zone = s.Add("zone", {0, 0, 0}, PhysicsScene::Sphere(1.0f, true));
        GameObject& rock = s.Add("rock", {0.2f, 0, 0}, PhysicsScene::Sphere(0.5f));
        // Starts two contacts, a trigger one with the zone and a solid one with the rock. Their
        // enters are taken out of the journal so that what follows comes from the leaving alone.
        s.World.Step();
        s.Take();

        c.Leave(s, mover);
        // No step runs in between, so the exits must be sent from within the leaving call. The
        // mover gets none in any of the cases, not even where just its collider is disabled and
        // its listener is still on.
        EXPECT_EQ(s.Take(), (Journal{"zone:TriggerExit:mover", "rock:CollisionExit:mover"})) << c.Name;
        EXPECT_EQ(s.World.ContactCount(), 0u) << c.Name;
        EXPECT_TRUE(s.StepAndTake().empty()) << c.Name;
        if (c.Return) {
            c.Return(s, mover);
            // Two pairs with two sides each: the return counts as new contacts, not as a
            // continuation.
            EXPECT_EQ(s.StepAndTake().size(), 4u) << c.Name << ": contacts start again";
        }
        (void)zone;
        (void)rock;
    }
}

TEST(PhysicsContacts, DeferredDestroyEndsContactsAtTheEndOfTheFrame) {
    PhysicsScene s;
    GameObject& mover = s.Add("mover", {0, 0, 0}, PhysicsScene::Sphere(0.5f), true);
    s.Add("zone", {0, 0, 0}, PhysicsScene::Sphere(1.0f, true));
    s.Rt.Tick(0.02);
    s.Take();
    // Set after the first frame, so it acts on the stay of the second. The destroy is deferred, so
    // the zone still gets its own stay before the exit that the end of the frame brings.
    s.ListenerOf(mover).After = [&](const std::string&, Collider&) { s.Rt.Destroy(mover); };
    s.Rt.Tick(0.02); // still there during this frame's step, gone at its end
    EXPECT_EQ(s.Take(),
              (Journal{"mover:TriggerStay:zone", "zone:TriggerStay:mover", "zone:TriggerExit:mover"}));
    s.Rt.Tick(0.02);
    EXPECT_TRUE(s.Take().empty());
}

namespace {
// One act done from inside a contact callback. Objects are given by the one-letter names "a", "b"
// and "c", which the test turns into array indices.
struct CallbackCase {
    std::string Name;
    // Which object's listener acts, on which report, doing what to which object.
    std::string Actor;
    std::string OnReport;
    std::string Target;
    bool Deactivate; // else DestroyImmediate
    // The whole journal of the step, including reports sent while the callback is still running.
    Journal Expected;
    bool ThirdTouches = false; // "c" overlaps "a" too
};
} // namespace

// The rule behind the expected journals: a side gets an exit if it had its enter and is still
// there. When a destroys b on its own enter, b was never told, so a alone gets an exit. When a
// destroys itself at that point, b hears nothing at all. When b acts, both have entered and the
// survivor gets the exit.
TEST(PhysicsContacts, CallbacksMayDestroyOrDeactivateEitherSide) {
    // "a" is older than "b", so a pair's reports go to a first.
    const std::vector<CallbackCase> cases = {
        {"first side destroys the other on enter",
         "a",
         "TriggerEnter",
         "b",
         false,
         {"a:TriggerEnter:b", "a:TriggerExit:b"}},
        {"first side destroys itself on enter", "a", "TriggerEnter", "a", false, {"a:TriggerEnter:b"}},
        {"second side destroys the first on enter",
         "b",
         "TriggerEnter",
         "a",
         false,
         {"a:TriggerEnter:b", "b:TriggerEnter:a", "b:TriggerExit:a"}},
        {"second side destroys itself on enter",
         "b",
         "TriggerEnter",
         "b",
         false,
         {"a:TriggerEnter:b", "b:TriggerEnter:a", "a:TriggerExit:b"}},
        {"first side deactivates the other on enter",
         "a",
         "TriggerEnter",
         "b",
         true,
         {"a:TriggerEnter:b", "a:TriggerExit:b"}},
        {"first side deactivates itself on enter", "a", "TriggerEnter", "a", true, {"a:TriggerEnter:b"}},
        {"a third object goes before its own enter",
         "a",
         "TriggerEnter",
         "c",
         false,
         {"a:TriggerEnter:b", "b:TriggerEnter:a"},
         true},
    };
    for (const CallbackCase& c : cases) {
        PhysicsScene s;
        GameObject& a = s.Add("a", Far, PhysicsScene::Sphere(1.0f), true);
        GameObject& b = s.Add("b", {0, 0, 0}, PhysicsScene::Sphere(1.0f, true));
        // At the origin c overlaps a once a arrives; otherwise it waits at -Far. Neither b nor c
        // has a body, so those two do not pair.
        GameObject& third = s.Add("c", c.ThirdTouches ? Vector3{} : -Far, PhysicsScene::Sphere(1.0f, true));
        GameObject* byName[] = {&a, &b, &third};
        // Maps "a", "b" and "c" to 0, 1 and 2 by the first letter; another name would read outside
        // the array.
        auto find = [&](const std::string& name) { return byName[name[0] - 'a']; };
        GameObject* target = find(c.Target);
        bool done = false;
        s.ListenerOf(*find(c.Actor)).After = [&](const std::string& report, Collider&) {
            if (done || report != c.OnReport) {
                return;
            }
            // Set before acting, because the act can send an exit back into this same callback
            // before it returns. It also keeps a destroyed target from being used again.
            done = true;
            if (c.Deactivate) {
                target->SetActive(false);
            } else {
                s.Rt.DestroyImmediate(*target);
            }
        };
        // The move comes after the callback is in place, so the first enter already reaches it.
        a.GetTransform().SetPosition({0, 0, 0});
        Journal j = s.StepAndTake();
        EXPECT_EQ(j, c.Expected) << c.Name;
        // Whatever is left goes on normally.
        s.World.Step();
        // Contacts that survive report a stay to both sides, so there are two entries per contact:
        // 2 / 2 = 1 when a and b remain, and 0 when either is gone.
        EXPECT_EQ(s.World.ContactCount(), s.Take().size() / 2) << c.Name;
    }
}

TEST(PhysicsContacts, ExitOfAStepStillReachesTheSurvivorWhenTheOtherSideGoesFirst) {
    // Two exits in one step; the first exit's callback destroys the object of the second pair.
    PhysicsScene s;
    GameObject& a = s.Add("a", {0, 0, 0}, PhysicsScene::Sphere(1.0f), true);
    s.Add("b", {0, 0, 0}, PhysicsScene::Sphere(1.0f, true));
    GameObject& c = s.Add("c", {0, 0, 0}, PhysicsScene::Sphere(1.0f, true));
    s.World.Step();
    s.Take();
    s.ListenerOf(a).After = [&](const std::string& report, Collider& other) {
        if (report == "TriggerExit" && other.Name() == "b") {
            // Runs while the exit between a and c is still due in this step, and removes c before
            // its turn.
            s.Rt.DestroyImmediate(c);
        }
    };
    a.GetTransform().SetPosition(Far);
    // Destroying c sends a its exit at once, inside the callback, so it lands between the two
    // reports of the first pair. It must not come a second time when the step reaches that pair,
    // and c itself hears nothing.
    EXPECT_EQ(s.StepAndTake(), (Journal{"a:TriggerExit:b", "a:TriggerExit:c", "b:TriggerExit:a"}));
}

TEST(PhysicsContacts, StepFromACallbackIsRefused) {
    PhysicsScene s;
    GameObject& a = s.Add("a", {0, 0, 0}, PhysicsScene::Sphere(1.0f), true);
    s.Add("b", {0, 0, 0}, PhysicsScene::Sphere(1.0f, true));
    // Calls back into the running step on a's enter, where the pair's second report is still to
    // come.
    s.ListenerOf(a).After = [&](const std::string&, Collider&) { s.World.Step(); };
    Engine::Core::ScopedLogCapture log;
    // The refused call neither adds stay reports nor cuts off b's enter, and the count below shows
    // that it is not counted as a step.
    EXPECT_EQ(s.StepAndTake().size(), 2u);
    EXPECT_TRUE(
        log.Contains(Engine::Core::LogLevel::Error, "Step was called from inside a contact callback"));
    EXPECT_EQ(s.World.StepCount(), 1u);
}
