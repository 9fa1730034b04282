// The coin flight from the base building to the money counter, with the money books checked.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Log.h"
#include "tests/src/game/ui/CoinsTestSupport.h"

namespace {

using namespace CoinsTest;
using General::CoinMovingToCounter;

// Landed units add up towards ten, and the coin that reaches ten is shown and starts the count
// again. The others fly hidden but carry their money all the same.
TEST(CoinsCollection, BlocksLandingOneAFrameFlyAsCoinsOfWhichEveryTenthShowsAndAllPay) {
    CoinsWorld w;
    w.AddCounter();
    const Entity building = w.AddBuilding();
    w.Start();
    std::vector<int> visible;
    // At 0.5 units a frame the 50 units take about 100 frames, so after 25 frames even the first
    // coin has gone only 12.5 and none has paid.
    for (int frame = 1; frame <= 25; ++frame) {
        w.Land(building, 1);
        w.Frame();
        ASSERT_EQ(w.Flights().Count(), frame) << "none arrives yet: the counter is 50 units away";
        const CoinMovingToCounter& flight = w.NewestFlight();
        EXPECT_EQ(flight.Amount, 1);
        ASSERT_NE(flight.Coin.Get(), nullptr);
        if (flight.Coin->GetGameObject().ActiveSelf()) visible.push_back(frame);
        EXPECT_TRUE(w.BooksBalance()) << "frame " << frame;
    }
    EXPECT_EQ(visible, (std::vector<int>{10, 20}));
    EXPECT_EQ(w.Data->Money(), 30) << "nothing is credited before a coin arrives";
    // The books balance only if money on its way is counted too: 25 blocks sold, 25 in flight,
    // none credited.
    EXPECT_EQ(UI::MoneyInFlight(w.World), 25);

    int previous = w.Data->Money();
    // Coins now arrive one after another. Money may stay level for a frame but must not fall, and
    // the books must hold between arrivals, not just at the end.
    while (!w.Flights().IsEmpty()) {
        w.Frame();
        EXPECT_GE(w.Data->Money(), previous);
        previous = w.Data->Money();
        ASSERT_TRUE(w.BooksBalance());
    }
    // The 30 held at the start plus 25 coins of 1.
    EXPECT_EQ(w.Data->Money(), 55);
    EXPECT_EQ(w.Data->Ledger().MoneyEarned, 25);
    EXPECT_EQ(UI::MoneyInFlight(w.World), 0);
    EXPECT_EQ(w.Pool->FreeCount(), w.Pool->CreatedCount()) << "every coin went back to its pool";
    EXPECT_EQ(w.World.GetPool<CoinMovingToCounter>().Count(), 0);
}

// Amounts follow the units landed, not the number of coins, so the count towards a shown coin
// rises by 3 here although one coin flies.
TEST(CoinsCollection, BlocksLandingInOneFrameFlyAsOneCoinCarryingThemAll) {
    CoinsWorld w;
    w.AddCounter();
    const Entity building = w.AddBuilding({3.0f, 0.0f, 0.0f});
    w.Start();
    w.Land(building, 3);
    w.Frame();
    ASSERT_EQ(w.Flights().Count(), 1);
    EXPECT_EQ(w.NewestFlight().Amount, 3);
    EXPECT_EQ(w.Coins->SpawnCounter(), 3);
    EXPECT_FALSE(w.NewestFlight().Coin->GetGameObject().ActiveSelf());
    const Vector3 start = w.NewestFlight().Coin->GetTransform().Position();
    // The coin is placed and moved in the same frame, so it is already one step of 30 units per
    // second away from the building.
    EXPECT_NEAR(Vector3::Distance(start, {3.0f, 0.0f, 0.0f}), 30.0f * Dt, 1e-4f)
        << "placed at the building, then one step towards the counter";
    // 3 + 8 makes 11, which passes ten. The count goes back to 0, not to 1: the unit left over is
    // not carried on.
    w.Land(building, 8);
    w.Frame();
    EXPECT_TRUE(w.NewestFlight().Coin->GetGameObject().ActiveSelf()) << "3 + 8 units reach 10: shown";
    EXPECT_EQ(w.Coins->SpawnCounter(), 0);
    w.FlyAll();
    // 30 at the start, plus 3, plus 8.
    EXPECT_EQ(w.Data->Money(), 41);
}

// Frames until the coin pays, by its start distance from the target point: at 30 units per second
// and 1/60 s a frame it covers 0.5 a frame; it pays in the first frame it starts within 0.5.
struct ArrivalCase {
    const char* Name;
    float Distance;
    int FramesToPay;
};

class CoinArrival : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(CoinArrival, PaysInTheFirstFrameItStartsWithinHalfAUnit) {
    const ArrivalCase& c = GetParam();
    CoinsWorld w;
    w.AddCounter(); // target point (0, 0, 50)
    // Puts the building straight in front of the target on the z axis, so the start distance is
    // exactly the one in the case.
    const Entity building = w.AddBuilding({0.0f, 0.0f, 50.0f - c.Distance});
    w.Start();
    w.Land(building, 1);
    int frames = 0;
    // The body runs before the test so that the paying frame is counted. The limit of 100 ends the
    // loop if the coin never pays.
    do {
        w.Frame();
        ++frames;
    } while (w.Data->Money() == 30 && frames < 100);
    EXPECT_EQ(frames, c.FramesToPay);
    EXPECT_EQ(w.Data->Money(), 31);
    EXPECT_TRUE(w.Flights().IsEmpty());
}

// From 0.6 the first frame leaves 0.1 and the second pays. From 4.9 nine frames cover 4.5 and
// leave 0.4, so the tenth pays.
INSTANTIATE_TEST_SUITE_P(Distances, CoinArrival,
                         ::testing::Values(ArrivalCase{"AtTheTarget", 0.0f, 1},
                                           ArrivalCase{"Within", 0.4f, 1},
                                           ArrivalCase{"JustOutside", 0.6f, 2},
                                           ArrivalCase{"TenFramesAway", 4.9f, 10}),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST(CoinsCollection, ACoinFollowsItsIconAcrossTheScreenAndNeverOvershoots) {
    CoinsWorld w;
    const CounterParts counter = w.AddCounter();
    const Entity building = w.AddBuilding({0.0f, 0.0f, 45.0f});
    w.Start();
    w.Land(building, 1);
    w.Frame();
    // Moved while the coin is under way, so the flight must work out its target afresh instead of
    // keeping the one it started with.
    counter.Icon->SetPosition({1000.0f, 500.0f, 0.0f}); // the right edge: x = tan(30°) × 50 world units
    const Vector3 target = w.Camera->ScreenToWorldPoint({1000.0f, 500.0f, 50.0f});
    Engine::Scene::Transform& coin = w.NewestFlight().Coin->GetTransform();
    float last = Vector3::Distance(coin.Position(), target);
    while (!w.Flights().IsEmpty()) {
        w.Frame();
        // A finished coin has gone back to its pool, so its position no longer says anything about
        // the flight and must not be measured.
        if (w.Flights().IsEmpty()) break;
        const float now = Vector3::Distance(coin.Position(), target);
        // Each frame brings the coin closer by a full step of 0.5, or by what is left if that is
        // less. A coin that overshot or took a detour would gain less than this.
        EXPECT_NEAR(last - now, std::min(last, 0.5f), 1e-3f);
        last = now;
    }
    EXPECT_LT(last, 0.5f);
    EXPECT_EQ(w.Data->Money(), 31);
}

// The aim point sits under the icon at depth 50, or halfway to the ground's height when the level is
// nearer than that, so coins never dive below the water.
TEST(CoinsCollection, CoinsAimUnderTheIconAndStayAboveTheGround) {
    struct Case {
        const char* Name;
        float Height; // of the camera, looking 50 degrees down
        float Depth;  // expected depth of the aim point
    };
    // A depth of 0 marks the case with no fixed depth to expect; only bounds are checked for it.
    const Case cases[] = {{"far", 120.0f, 50.0f}, {"near", 22.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CoinsWorld w;
        Engine::Scene::Transform& eye = w.Camera->GetTransform();
        // Places the camera so that its centre line meets height 0 at the origin, where the
        // building stands. That line is about 157 units long from a height of 120 and about 29
        // from a height of 22, so in the near case a point 50 deep would lie below the ground.
        eye.SetPosition({0.0f, c.Height, -c.Height / std::tan(50.0f * 3.14159265f / 180.0f)});
        eye.SetRotation(Engine::Core::Quaternion::Euler(50.0f, 0.0f, 0.0f));
        const Vector3 pixel{800.0f, 700.0f, 0.0f}; // up and right of the centre
        w.AddCounter(pixel);
        const Entity building = w.AddBuilding({0.0f, 0.0f, 0.0f});
        w.Start();
        w.Land(building, 1);
        w.Frame();
        Engine::Scene::Transform& coin = w.NewestFlight().Coin->GetTransform();
        int frames = 0;
        Vector3 last = coin.Position();
        float lowest = last.y;
        while (!w.Flights().IsEmpty() && frames < 1000) {
            // Read before the frame, because the coin returns to its pool in the frame that pays.
            // After the loop `last` is therefore where the coin was just before paying.
            last = coin.Position();
            lowest = std::min(lowest, last.y);
            w.Frame();
            ++frames;
        }
        EXPECT_GE(lowest, -1e-3f) << "never below the building it rose from";
        EXPECT_EQ(w.Data->Money(), 31);
        const Vector3 end = w.Camera->WorldToScreenPoint(last);
        // The coin pays from up to half a unit away, so it may end a few pixels off the icon. The
        // depth below gets its 0.6 for the same reason.
        EXPECT_NEAR(end.x, pixel.x, 10.0f);
        EXPECT_NEAR(end.y, pixel.y, 10.0f);
        if (c.Depth > 0.0f) {
            EXPECT_NEAR(end.z, c.Depth, 0.6f);
        } else {
            EXPECT_LT(end.z, 50.0f);
            EXPECT_GT(last.y, w.Config.GroundYPosition) << "ends above the ground's height";
        }
    }
}

// A flight that cannot go on pays its amount at once instead of being lost.
TEST(CoinsCollection, AFlightThatCannotGoOnPaysAtOnce) {
    struct Case {
        const char* Name;
        // A plain function pointer is enough, as the lambdas capture nothing and receive all they
        // need as arguments.
        void (*Break)(CoinsWorld&, const CounterParts&);
    };
    const Case cases[] = {
        {"its icon is gone",
         [](CoinsWorld& w, const CounterParts& c) { w.Runtime().DestroyImmediate(c.Icon->GetGameObject()); }},
        {"its coin is gone",
         [](CoinsWorld& w, const CounterParts&) {
             // The object is destroyed behind the pool's back, so the flight is left with a
             // reference to a coin that no longer exists, while its amount must survive.
             w.Runtime().DestroyImmediate(w.NewestFlight().Coin->GetGameObject());
         }},
        {"there is no main camera", [](CoinsWorld& w, const CounterParts&) { w.Camera->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CoinsWorld w;
        const CounterParts counter = w.AddCounter();
        const Entity building = w.AddBuilding();
        w.Start();
        w.Land(building, 4);
        // The flight has to exist before it can be broken, so one frame launches it and the next
        // one finds the fault.
        w.Frame();
        ASSERT_EQ(w.Flights().Count(), 1);
        c.Break(w, counter);
        w.Frame();
        EXPECT_TRUE(w.Flights().IsEmpty());
        // 30 plus the 4 blocks, paid in the very next frame although the counter is far off.
        EXPECT_EQ(w.Data->Money(), 34);
        EXPECT_TRUE(w.BooksBalance());
    }
}

TEST(CoinsCollection, WithoutACoinsPoolBlocksStillPayAtOnceAndSaySoOnce) {
    CoinsWorld w;
    w.AddCounter();
    const Entity building = w.AddBuilding();
    // Opened before Start, since the missing pool is reported there.
    Engine::Core::ScopedLogCapture log;
    w.Start(/*withPool=*/false);
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "no CoinsPool"));
    w.Land(building, 2);
    w.Frame();
    EXPECT_EQ(w.Data->Money(), 32);
    EXPECT_TRUE(w.Flights().IsEmpty());
    // Still one after the blocks were paid: the landing takes the direct way without logging
    // again.
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Error), 1u);
}

TEST(CoinsCollection, EveryCounterGetsACoinButASoldBlockPaysOnce) {
    CoinsWorld w;
    w.AddCounter();
    w.AddCounter({200.0f, 800.0f, 0.0f});
    const Entity building = w.AddBuilding();
    w.Start();
    // Ten units in one frame reach the count for a shown coin at once, so both flights can be
    // checked for visibility.
    w.Land(building, 10);
    w.Frame();
    ASSERT_EQ(w.Flights().Count(), 2);
    int amounts = 0;
    for (int i : w.Flights()) {
        const CoinMovingToCounter& flight = w.Flights().Get<CoinMovingToCounter>(i);
        amounts += flight.Amount;
        EXPECT_TRUE(flight.Coin->GetGameObject().ActiveSelf()) << "both counters see the shown coin";
    }
    // The amounts are added over both flights, so a full 10 on each coin would give 20 and fail
    // here.
    EXPECT_EQ(amounts, 10);
    w.FlyAll();
    EXPECT_EQ(w.Data->Money(), 40);
    EXPECT_EQ(w.Data->Ledger().MoneyEarned, 10);
}

// Blocks sold before any counter exists are kept and paid once one does.
TEST(CoinsCollection, MoneySoldWithNoCounterWaitsForOneAndIsThenPaid) {
    CoinsWorld w;
    const Entity building = w.AddBuilding({0.0f, 0.0f, 40.0f});
    w.Start();
    w.Land(building, 3);
    // Two landings in separate frames, then an empty frame, show that waiting money is added up
    // and is neither lost nor paid while there is no counter.
    w.Frame();
    w.Land(building, 2);
    w.Frame();
    w.Frame();
    EXPECT_TRUE(w.Flights().IsEmpty());
    EXPECT_EQ(w.Data->Money(), 30);
    // Waiting money counts as in flight, 3 + 2, which keeps the books balanced before any coin
    // exists.
    EXPECT_EQ(UI::MoneyInFlight(w.World), 5);
    EXPECT_TRUE(w.BooksBalance());

    w.AddCounter();
    w.Frame();
    ASSERT_EQ(w.Flights().Count(), 1) << "one coin for all that waited";
    EXPECT_EQ(w.NewestFlight().Amount, 5);
    // The building is at z 40 and the coin has made its first step of 0.5 towards the counter.
    EXPECT_NEAR(w.NewestFlight().Coin->GetTransform().Position().z, 40.5f, 1e-4f)
        << "rising from the building";
    // The waiting record must go once its coin flies, or the same 5 would be counted twice.
    EXPECT_EQ(w.World.GetPool<UI::PendingCoins>().Count(), 0);
    EXPECT_TRUE(w.BooksBalance());
    w.FlyAll();
    EXPECT_EQ(w.Data->Money(), 35);
    EXPECT_TRUE(w.BooksBalance());
    EXPECT_EQ(UI::MoneyInFlight(w.World), 0);
}

TEST(CoinsCollection, NothingIsLeftInTheWorldOnceEveryCoinHasPaid) {
    CoinsWorld w;
    w.AddCounter();
    const Entity building = w.AddBuilding();
    w.Start();
    // Taken after Start, so entities made during setup belong to the baseline and only those left
    // by flights would show as a difference.
    const int before = w.World.AliveCount();
    for (int i = 0; i < 12; ++i) {
        // Amounts run 1, 2, 3 and repeat, so the twelve landings mix coin sizes as well as shown
        // and hidden coins.
        w.Land(building, 1 + i % 3);
        w.Frame();
    }
    w.FlyAll();
    w.Frame(); // the last credit's counter signal is consumed
    EXPECT_EQ(w.World.AliveCount(), before);
}

} // namespace
