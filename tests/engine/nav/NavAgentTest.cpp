// Agents on a scene level: arriving, stopping, paths round holes, driven velocity, y, rotation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/scene/Behaviour.h"
#include "tests/engine/nav/NavTestSupport.h"

using namespace NavTest;

namespace {

// Each string is a row along z and each character a step along x; # is a walkable tile one unit
// wide, centred on whole coordinates.
const Map Open = {
    "############",
    "############",
    "############",
};

// Wall at x = 5 with one gap at z = 4.
const Map Walled = {
    "#####.######", "#####.######", "#####.######", "#####.######", "############", "#####.######",
};

// Writes the agent's velocity from its Update, as the player's movement does.
class Driver final : public Engine::Scene::Behaviour {
public:
    // The test sets this before the first frame, because Update uses it without a check.
    NavAgent* Agent = nullptr;
    Vector3 Velocity;

protected:
    void Update() override { Agent->SetVelocity(Velocity); }
};

// Moves the agent's y every frame, as the waves do with characters.
class Bobber final : public Engine::Scene::Behaviour {
public:
    float Time = 0.0f;
    // Also called by the test, which works out the height written in the last frame and compares
    // it exactly.
    float Y() const { return 1.6f + 0.3f * std::sin(Time * 3.0f); }

protected:
    void Update() override {
        Time += 1.0f / 60.0f;
        // Reads the position back and changes y alone, so the x and z the agent has walked to are
        // kept.
        Vector3 p = GetTransform().Position();
        p.y = Y();
        GetTransform().SetPosition(p);
    }
};

} // namespace

TEST(NavAgent, ReachesItsDestinationAndStopsAtTheStoppingDistance) {
    struct Case {
        float Stopping;
        float Acceleration;
    };
    // An Acceleration of 0 does not hold the agent back: those cases must arrive within the same
    // time limits as the others.
    for (const Case c :
         {Case{0.0f, 8.0f}, Case{0.5f, 8.0f}, Case{2.0f, 8.0f}, Case{0.0f, 0.0f}, Case{1.0f, 0.0f}}) {
        NavWorld w;
        w.Level(Open);
        NavAgent& agent = w.Agent({0, 0, 1});
        agent.StoppingDistance = c.Stopping;
        agent.Acceleration = c.Acceleration;
        ASSERT_TRUE(agent.SetDestination({10, 0, 1}));
        // SetDestination finds the path before it returns, so nothing is pending and the full 10
        // units are known before a frame has run.
        EXPECT_FALSE(agent.PathPending());
        EXPECT_FLOAT_EQ(agent.RemainingDistance(), 10.0f);
        const float seconds = w.RunUntilStill({&agent});
        const std::string label =
            "stopping " + std::to_string(c.Stopping) + " acceleration " + std::to_string(c.Acceleration);
        EXPECT_LT(seconds, 10.0f) << label;
        // The lower bound is the way walked at full speed, for example 8 units when stopping 2
        // short. Less time would mean the agent jumped or went faster than its Speed.
        EXPECT_GE(seconds, (10.0f - c.Stopping) / agent.Speed) << label;
        EXPECT_LE(agent.RemainingDistance(), c.Stopping) << label;
        // Braking may not end early either: with a stopping distance of 2, the agent must rest
        // between 1.99 and 2 units from the goal, so near x = 8.
        EXPECT_GE(agent.RemainingDistance(), c.Stopping - 0.01f) << label;
        EXPECT_NEAR(Pos(agent).x, 10.0f - c.Stopping, 0.01f) << label;
        EXPECT_EQ(agent.Velocity().SqrMagnitude(), 0.0f) << label;
        // Arriving keeps the path; ResetPath or Warp drops it.
        EXPECT_TRUE(agent.HasPath()) << label;
        // It stays there.
        const Vector3 stopped = Pos(agent);
        w.Run(1.0f);
        EXPECT_EQ(Pos(agent).x, stopped.x) << label;
    }
}

TEST(NavAgent, RemainingDistanceFallsAlongAPathRoundAWall) {
    NavWorld w;
    w.Level(Walled);
    NavAgent& agent = w.Agent({1, 0, 1});
    EXPECT_EQ(agent.RemainingDistance(), 0.0f); // no path yet: nothing left to walk
    EXPECT_FALSE(agent.HasPath());
    ASSERT_TRUE(agent.SetDestination({9, 0, 1}));
    EXPECT_EQ(agent.PathStatus(), NavPathStatus::Complete);
    const auto corners = agent.PathCorners();
    ASSERT_GE(corners.size(), 3u); // it must turn to reach the gap
    float length = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i)
        length += FlatDistance(corners[i - 1], corners[i]);
    // The remaining distance is measured along the corners, not straight to the goal, which is
    // just 8 units away through the wall.
    EXPECT_NEAR(agent.RemainingDistance(), length, 1e-4f);
    // At least the way over the wall's end at z = 3.5 and back down.
    EXPECT_GT(length, 2.0f * std::hypot(3.5f, 2.5f) + 1.0f);

    float previous = agent.RemainingDistance();
    float walked = 0.0f;
    Vector3 last = Pos(agent);
    // Ends on arrival or after ten seconds of frames; an agent that got stuck is then caught by
    // the check for 0 below.
    for (int frame = 0; frame < 60 * 10 && agent.RemainingDistance() > 0.0f; ++frame) {
        w.Frame();
        const float now = agent.RemainingDistance();
        // The small tolerance absorbs float rounding; a real rise would mean the agent had turned
        // back or taken a longer path.
        ASSERT_LE(now, previous + 1e-4f) << "frame " << frame;
        previous = now;
        walked += FlatDistance(last, Pos(agent));
        last = Pos(agent);
        // Never in the wall.
        ASSERT_TRUE(w.Nav.IsWalkable(Pos(agent))) << "frame " << frame;
    }
    EXPECT_EQ(agent.RemainingDistance(), 0.0f);
    // A frame that rounds a corner is measured as a straight line between its two ends, so the sum
    // can fall slightly short of the path's length.
    EXPECT_NEAR(walked, length, 0.05f);
    EXPECT_NEAR(Pos(agent).x, 9.0f, 1e-4f);
    EXPECT_NEAR(Pos(agent).z, 1.0f, 1e-4f);
}

TEST(NavAgent, DestinationsAndWarpsOffTheAreaGoToTheNearestWalkablePoint) {
    NavWorld w;
    w.Level(Open); // x in [-0.5, 11.5], z in [-0.5, 2.5]
    NavAgent& agent = w.Agent({1, 0, 1});
    // x is pulled back from 20 to the edge at 11.5, while z is already inside and y is kept as
    // given.
    ASSERT_TRUE(agent.SetDestination({20, 3, 1.5f}));
    EXPECT_NEAR(agent.Destination().x, 11.5f, 2e-3f);
    EXPECT_NEAR(agent.Destination().z, 1.5f, 2e-3f);
    EXPECT_EQ(agent.Destination().y, 3.0f);
    w.RunUntilStill({&agent});
    EXPECT_NEAR(Pos(agent).x, 11.5f, 2e-3f);
    EXPECT_TRUE(w.Nav.IsWalkable(Pos(agent)));

    // Outside on both axes, so the nearest point is the area's corner. The agent takes the
    // requested y, and its old path is dropped.
    ASSERT_TRUE(agent.Warp({-5, 2, -7}));
    EXPECT_NEAR(Pos(agent).x, -0.5f, 2e-3f);
    EXPECT_NEAR(Pos(agent).z, -0.5f, 2e-3f);
    EXPECT_EQ(Pos(agent).y, 2.0f);
    EXPECT_FALSE(agent.HasPath());

    // An agent placed off the area is brought onto it at its first step.
    NavAgent& outside = w.Agent({4, 0, 9});
    w.Frame();
    EXPECT_NEAR(Pos(outside).z, 2.5f, 2e-3f);
    EXPECT_TRUE(w.Nav.IsWalkable(Pos(outside)));
}

TEST(NavAgent, WrittenVelocityDrivesItThatFrameWithoutLeavingTheArea) {
    NavWorld w;
    w.Level(Walled);
    NavAgent& agent = w.Agent({3, 1.7f, 1});
    // The driver sits on an object of its own and reaches the agent through its pointer, so the
    // write comes from another object's Update.
    GameObject& driverObject = w.Rt.CreateObject("driver");
    Driver& driver = driverObject.AddComponent<Driver>();
    driver.Agent = &agent;
    driver.Velocity = {5, 9, 3}; // y is ignored

    w.Frame();
    // Written in Update, moved in the same frame by velocity x dt, at once (no acceleration).
    EXPECT_NEAR(Pos(agent).x, 3.0f + 5.0f * NavWorld::FrameSeconds, 1e-4f);
    EXPECT_NEAR(Pos(agent).z, 1.0f + 3.0f * NavWorld::FrameSeconds, 1e-4f);
    EXPECT_EQ(agent.Velocity().x, 5.0f);
    EXPECT_EQ(agent.Velocity().y, 0.0f);

    // Into the wall, up along it, through the gap and on to the far corner; never into the wall.
    bool slid = false;
    // Three seconds are enough: z passes the wall's end at 3.5 after about 0.8 s, and the 7 units
    // left in x then take 1.4 s at speed 5.
    for (int frame = 0; frame < 180; ++frame) {
        const Vector3 before = Pos(agent);
        w.Frame();
        ASSERT_TRUE(w.Nav.IsWalkable(Pos(agent))) << "frame " << frame;
        // Sliding means that x stands still at the wall's face, 4.5, while z keeps growing. One
        // such frame is enough.
        slid = slid || (before.x == Pos(agent).x && Pos(agent).z > before.z && Pos(agent).x > 4.49f);
    }
    EXPECT_TRUE(slid);
    EXPECT_NEAR(Pos(agent).x, 11.5f, 2e-3f);
    EXPECT_NEAR(Pos(agent).z, 5.5f, 2e-3f);
    EXPECT_EQ(Pos(agent).y, 1.7f);

    // Off the area entirely: the far edge stops it.
    driver.Velocity = {0, 0, -50};
    w.Run(1.0f);
    EXPECT_NEAR(Pos(agent).z, -0.5f, 2e-3f);
    EXPECT_TRUE(w.Nav.IsWalkable(Pos(agent)));

    // A released joystick writes zero: it stops in that frame.
    driver.Velocity = {};
    w.Frame();
    const Vector3 released = Pos(agent);
    w.Frame();
    EXPECT_EQ(Pos(agent).x, released.x);
    EXPECT_EQ(agent.Velocity().SqrMagnitude(), 0.0f);
}

TEST(NavAgent, DrivingOffItsPathThenLettingGoFindsTheWayAgain) {
    NavWorld w;
    w.Level(Walled);
    NavAgent& agent = w.Agent({1, 0, 1});
    ASSERT_TRUE(agent.SetDestination({9, 0, 1}));
    w.Run(0.5f);
    // Pushed back down to the bottom row, where the next corner is behind the wall.
    for (int frame = 0; frame < 30; ++frame) {
        // Written again before each frame, because a written velocity drives the agent for that
        // frame and the path takes over afterwards.
        agent.SetVelocity({0, 0, -4});
        w.Frame();
    }
    // No new SetDestination: the agent still has its goal and must find a way round the wall from
    // where it was pushed.
    w.RunUntilStill({&agent});
    EXPECT_NEAR(Pos(agent).x, 9.0f, 1e-3f);
    EXPECT_NEAR(Pos(agent).z, 1.0f, 1e-3f);
}

TEST(NavAgent, NavNeverWritesY) {
    NavWorld w;
    w.Level(Open);
    NavAgent& agent = w.Agent({0, 1.6f, 1});
    Bobber& bobber = agent.GetGameObject().AddComponent<Bobber>();
    // The destination's y of -4 must not pull the agent down.
    ASSERT_TRUE(agent.SetDestination({10, -4, 1}));
    for (int frame = 0; frame < 120; ++frame) {
        w.Frame();
        // Exact equality, since even a tiny write to y by the agent would differ from the bobber's
        // value.
        ASSERT_EQ(Pos(agent).y, bobber.Y()) << "frame " << frame;
    }
    // Shows that the agent really walked while its height was being checked.
    EXPECT_GT(Pos(agent).x, 3.0f);

    // Unless asked: FollowSurfaceHeight puts it on the tiles' surface.
    NavWorld raised;
    for (int x = 0; x < 4; ++x)
        raised.Tile(static_cast<float>(x), 0, 0.3f);
    // Starts at y = 5, far above tiles whose surface is at 0.3; one frame brings it down.
    NavAgent& follower = raised.Agent({0, 5, 0});
    follower.FollowSurfaceHeight = true;
    follower.SetVelocity({1, 0, 0});
    raised.Frame();
    EXPECT_FLOAT_EQ(Pos(follower).y, 0.3f);
}

TEST(NavAgent, TurnsTowardsItsTravelWhenAsked) {
    for (const bool update : {true, false}) {
        NavWorld w;
        w.Level(Open);
        NavAgent& agent = w.Agent({0, 0, 1});
        agent.UpdateRotation = update;
        agent.AngularSpeed = 90.0f;
        ASSERT_TRUE(agent.SetDestination({10, 0, 1}));
        w.Frame();
        const Vector3 forward = agent.GetTransform().Forward();
        if (update) {
            // From +z towards +x by at most 90 degrees/s.
            EXPECT_NEAR(Vector3::Angle(forward, {0, 0, 1}), 1.5f, 0.01f);
            w.Run(2.0f);
            EXPECT_NEAR(Vector3::Angle(agent.GetTransform().Forward(), {1, 0, 0}), 0.0f, 0.05f);
        } else {
            EXPECT_EQ(Vector3::Angle(forward, {0, 0, 1}), 0.0f);
        }
    }
}

TEST(NavAgent, StoppedAgentsHoldTheirPathAndResume) {
    NavWorld w;
    w.Level(Open);
    NavAgent& agent = w.Agent({0, 0, 1});
    ASSERT_TRUE(agent.SetDestination({10, 0, 1}));
    w.Run(1.0f);
    agent.IsStopped = true;
    w.Run(2.0f); // brakes to a stand
    const Vector3 held = Pos(agent);
    w.Run(0.5f);
    EXPECT_EQ(Pos(agent).x, held.x);
    EXPECT_TRUE(agent.HasPath());
    agent.IsStopped = false;
    w.RunUntilStill({&agent});
    // Clearing IsStopped is enough to resume; the destination is not set again.
    EXPECT_NEAR(Pos(agent).x, 10.0f, 1e-4f);

    agent.ResetPath();
    EXPECT_FALSE(agent.HasPath());
    // Without a path the remaining distance reads 0, the same as on arrival, so HasPath or
    // PathStatus is needed to tell the two apart.
    EXPECT_EQ(agent.RemainingDistance(), 0.0f);
    EXPECT_EQ(agent.PathStatus(), NavPathStatus::Invalid);
}

TEST(NavAgent, TheHigherPriorityNumberGivesWay) {
    // A walker crosses the spot where another agent stands.
    struct Case {
        int Walker;
        int Stander;
        bool StanderYields;
    };
    // The walker's straight line runs through the stander at (5, 2), so one of them has to leave
    // it. The five rows leave room on both sides.
    for (const Case c : {Case{10, 90, true}, Case{90, 10, false}}) {
        NavWorld w;
        w.Level({"############", "############", "############", "############", "############"});
        NavAgent& walker = w.Agent({0, 0, 2}, "walker");
        NavAgent& stander = w.Agent({5, 0, 2}, "stander");
        walker.AvoidancePriority = c.Walker;
        stander.AvoidancePriority = c.Stander;
        ASSERT_TRUE(walker.SetDestination({10, 0, 2}));
        float walkerOff = 0.0f;
        float standerMoved = 0.0f;
        for (int frame = 0; frame < 60 * 8; ++frame) {
            w.Frame();
            // Keeps the largest deviation of the whole walk, because an agent that stepped aside
            // may be back on its line by the end.
            walkerOff = std::max(walkerOff, std::abs(Pos(walker).z - 2.0f));
            standerMoved = std::max(standerMoved, FlatDistance(Pos(stander), {5, 0, 2}));
        }
        const std::string label =
            "walker " + std::to_string(c.Walker) + " stander " + std::to_string(c.Stander);
        EXPECT_NEAR(Pos(walker).x, 10.0f, 0.01f) << label;
        if (c.StanderYields) {
            // The agent with the lower number holds its line to within a millimetre-sized
            // tolerance, while the other clears more than half a unit.
            EXPECT_LT(walkerOff, 1e-3f) << label;
            EXPECT_GT(standerMoved, 0.5f) << label;
        } else {
            EXPECT_LT(standerMoved, 1e-3f) << label;
            EXPECT_GT(walkerOff, 0.5f) << label;
        }
    }
}

TEST(NavAgent, AgentsMeetingHeadOnPassEachOther) {
    NavWorld w;
    w.Level({"############", "############", "############"});
    // Neither priority is set, so both agents keep the default and no number decides who gives
    // way.
    NavAgent& a = w.Agent({0, 0, 1}, "a");
    NavAgent& b = w.Agent({10, 0, 1}, "b");
    ASSERT_TRUE(a.SetDestination({10, 0, 1}));
    ASSERT_TRUE(b.SetDestination({0, 0, 1}));
    // Larger than any distance on this map, so the first frame replaces it.
    float closest = 100.0f;
    for (int frame = 0; frame < 60 * 10; ++frame) {
        w.Frame();
        closest = std::min(closest, FlatDistance(Pos(a), Pos(b)));
    }
    EXPECT_NEAR(Pos(a).x, 10.0f, 0.01f);
    EXPECT_NEAR(Pos(b).x, 0.0f, 0.01f);
    EXPECT_GT(closest, 0.5f); // they stepped aside rather than walking through each other
}

TEST(NavAgent, DrivenAgentsNeverYield) {
    // The player, driven by its velocity, walks into a bot of the lowest number: the bot moves.
    NavWorld w;
    w.Level({"########", "########", "########"});
    NavAgent& player = w.Agent({0, 0, 1}, "player");
    NavAgent& bot = w.Agent({3, 0, 1}, "bot");
    bot.AvoidancePriority = 0;
    // By number alone the player would be the one to give way, so the result shows that being
    // driven outranks the priorities.
    player.AvoidancePriority = 99;
    for (int frame = 0; frame < 60; ++frame) {
        player.SetVelocity({4, 0, 0});
        w.Frame();
        ASSERT_NEAR(Pos(player).z, 1.0f, 1e-6f);
    }
    // In one second the player covers 4 units and passes the bot's place at x = 3, so the bot must
    // have moved off it.
    EXPECT_GT(FlatDistance(Pos(bot), {3, 0, 1}), 0.3f);
}

TEST(NavAgent, RefusesWhatItCannotDo) {
    Engine::Core::ScopedLogCapture log;
    Runtime bare; // no NavMesh
    GameObject& object = bare.CreateObject("lonely");
    NavAgent& lonely = object.AddComponent<NavAgent>();
    EXPECT_FALSE(lonely.SetDestination({1, 0, 0}));
    EXPECT_FALSE(lonely.SetDestination({2, 0, 0}));
    EXPECT_FALSE(lonely.Warp({1, 0, 0}));
    // Three refused calls share one error, so a caller that retries does not flood the log.
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Error), 1u); // reported once
    EXPECT_TRUE(log.Contains("no NavMesh"));

    NavWorld w;
    NavAgent& agent = w.Agent({0, 0, 0});
    EXPECT_FALSE(agent.SetDestination({1, 0, 0})); // empty area
    w.Level({"###"});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(agent.SetDestination({2, 0, 0}));
    // Cleared so that the count below covers just the two NaN calls, each of which logs its own
    // error.
    log.Clear();
    EXPECT_FALSE(agent.SetDestination({nan, 0, 0}));
    EXPECT_TRUE(agent.HasPath()); // the previous path is kept
    EXPECT_NEAR(agent.Destination().x, 2.0f, 1e-6f);
    agent.SetVelocity({nan, 0, 0});
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Error), 2u);

    // An agent on an inactive object has no mesh to walk on, so it refuses a destination that lies
    // inside the area.
    agent.GetGameObject().SetActive(false);
    EXPECT_FALSE(agent.SetDestination({1, 0, 0}));
    EXPECT_EQ(agent.Mesh(), nullptr);
}

TEST(NavAgent, BadSettingsAreClampedWithOneError) {
    Engine::Core::ScopedLogCapture log;
    NavWorld w;
    w.Level(Open);
    NavAgent& agent = w.Agent({0, 0, 1});
    agent.Speed = -3.0f;
    agent.AvoidancePriority = 250;
    // A bad Speed does not stop the path from being found; the agent just never gets anywhere
    // along it.
    ASSERT_TRUE(agent.SetDestination({10, 0, 1}));
    w.Run(1.0f);
    EXPECT_EQ(Pos(agent).x, 0.0f); // speed used as 0
    // One error for each bad setting, although the agent ran for a second of frames with both.
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains("Speed is -3"));
    EXPECT_TRUE(log.Contains("AvoidancePriority is 250"));
}
