/*
 * Checks how a level number becomes an address. Numbers inside the list give the entries in order;
 * past the end the overfill strategy decides between looping, a new random draw and shuffled
 * cycles over the entries from the shuffle start on. Shuffling depends on Init, which ties the
 * collection to a preferences store where the last position and entry are saved, so another
 * collection can resume from them. Tests that compare several shuffled rounds clear the store and
 * reseed before building each collection, since both feed into the order.
 */
#include "src/level_spawner/LevelsCollection.h"

#include <gtest/gtest.h>

#include <climits>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "tests/src/level_spawner/PrefsFixture.h"

namespace Modules::LevelSpawner {
namespace {

using Engine::Core::ScopedRandomState;

// Each name carries its own index, so a result shows directly which entry was picked.
const std::vector<std::string> Three = {"L0", "L1", "L2"};
const std::vector<std::string> Five = {"L0", "L1", "L2", "L3", "L4"};

class LevelsCollectionTest : public Testing::PrefsFixture {
protected:
    // Init reads any saved shuffle state, so a test that wants a fresh start must clear the store
    // before calling this. Later lookups write to the same store.
    LevelsCollection Make(OverfillStrategy strategy, int shuffleStartId, std::vector<std::string> levels) {
        LevelsCollection collection(strategy, shuffleStartId, std::move(levels));
        collection.Init(Prefs());
        return collection;
    }

    // Asks for the numbers from `from` up to but not including `to`, in rising order. The order
    // matters for shuffled collections, where a lookup moves the saved position.
    static std::vector<std::string> Play(LevelsCollection& collection, int from, int to) {
        std::vector<std::string> played;
        for (int id = from; id < to; ++id) {
            played.push_back(collection.Get(id));
        }
        return played;
    }
};

TEST_F(LevelsCollectionTest, LoopStartsAgainFromTheTop) {
    const std::vector<std::string> expected = {"L0", "L1", "L2", "L0", "L1", "L2", "L0", "L1"};
    // The value 7, cast from a plain int, is expected to loop just as Loop does.
    for (OverfillStrategy strategy : {OverfillStrategy::Loop, static_cast<OverfillStrategy>(7)}) {
        LevelsCollection collection = Make(strategy, 0, Three);
        EXPECT_EQ(Play(collection, 0, 8), expected) << "strategy " << static_cast<int>(strategy);
        // 3001 % 3 is 1, which gives L1.
        EXPECT_EQ(collection.Get(3001), "L1");
    }
}

TEST_F(LevelsCollectionTest, PureRandomDrawsAnewPastTheEnd) {
    ScopedRandomState seed(8);
    LevelsCollection collection = Make(OverfillStrategy::PureRandom, 0, Three);
    EXPECT_EQ(Play(collection, 0, 3), Three);
    std::set<std::string> drawnForThree;
    std::set<std::string> drawnPastTheEnd;
    for (int i = 0; i < 60; ++i) {
        // The same number may give another level on each call here, whereas a shuffled collection
        // repeats its answer.
        drawnForThree.insert(collection.Get(3));
        drawnPastTheEnd.insert(collection.Get(3 + i));
    }
    EXPECT_EQ(drawnForThree, std::set<std::string>(Three.begin(), Three.end()));
    EXPECT_EQ(drawnPastTheEnd, std::set<std::string>(Three.begin(), Three.end()));
    // Pure random draws leave no shuffle position in the store.
    EXPECT_FALSE(Prefs().HasKey("M_ZD_SHUFFLE_last_id_value_levels_collection_a"));
}

TEST_F(LevelsCollectionTest, ShuffledCyclesOverTheEntriesFromTheShuffleStart) {
    const std::set<std::string> cycleEntries = {"L2", "L3", "L4"};
    std::set<std::vector<std::string>> cycleOrders;
    for (std::uint32_t s = 1; s <= 30; ++s) {
        SCOPED_TRACE(testing::Message() << "seed " << s);
        ScopedRandomState seed(s);
        // Without this the new collection would pick up the position saved under the previous
        // seed.
        Prefs().DeleteAll();
        LevelsCollection collection = Make(OverfillStrategy::Shuffled, 2, Five);
        ASSERT_EQ(Play(collection, 0, 5), Five); // the first pass is in list order
        std::string previousLast;
        // Three entries make cycles of three, so twenty cycles cover the numbers 5 to 64.
        for (int start = 5; start < 5 + 3 * 20; start += 3) {
            const std::vector<std::string> cycle = Play(collection, start, start + 3);
            ASSERT_EQ(std::set<std::string>(cycle.begin(), cycle.end()), cycleEntries) << "cycle at " << start;
            // A cycle is free of repeats by itself, so the seam between two cycles is the place
            // where a level could come twice in a row.
            if (!previousLast.empty()) {
                ASSERT_NE(cycle.front(), previousLast) << "cycle at " << start;
            }
            previousLast = cycle.back();
            cycleOrders.insert(cycle);
        }
    }
    EXPECT_EQ(cycleOrders.size(), 6u); // every order of three turns up
}

TEST_F(LevelsCollectionTest, SameSeedSameLevels) {
    std::vector<std::string> runs[2];
    for (auto& run : runs) {
        // Both runs need an empty store as well as the same seed, or the second would continue
        // from the first.
        Prefs().DeleteAll();
        ScopedRandomState seed(42);
        LevelsCollection collection = Make(OverfillStrategy::Shuffled, 1, Five);
        run = Play(collection, 0, 40);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

// The extremes of the int range too: a start of INT_MIN must not overflow the length check.
TEST_F(LevelsCollectionTest, ShuffleStartAtOrPastTheEndOrNegativeMeansWholeList) {
    // Five levels allow starts 0 to 4, so 5 is the first value past the end.
    for (int start : {5, 6, 40, -1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(testing::Message() << "start " << start);
        Prefs().DeleteAll();
        ScopedRandomState seed(static_cast<std::uint32_t>(start));
        LevelsCollection collection = Make(OverfillStrategy::Shuffled, start, Five);
        EXPECT_EQ(collection.ShuffleStartId(), 0);
        ASSERT_TRUE(collection.randomIDShuffle.has_value());
        EXPECT_EQ(collection.randomIDShuffle->Count(), 5);
        // With the start reset to 0 the pool is all five levels, and one cycle spans the numbers 5
        // to 9.
        const std::vector<std::string> cycle = Play(collection, 5, 10);
        EXPECT_EQ(std::set<std::string>(cycle.begin(), cycle.end()), std::set<std::string>(Five.begin(), Five.end()));
    }
}

TEST_F(LevelsCollectionTest, SameNumberTwiceGivesTheSameLevelAndStoredPair) {
    ScopedRandomState seed(4);
    LevelsCollection collection = Make(OverfillStrategy::Shuffled, 2, Five);
    // Stops at 7, the end of the first cycle, so that 8 opens a new one.
    Play(collection, 0, 8);
    const std::string level = collection.Get(8);
    // The default of -1 would show up as a mismatch if the key had not been written.
    const int storedPosition = Prefs().GetInt("M_ZD_SHUFFLE_last_id_value_levels_collection_a", -1);
    const int storedEntry = Prefs().GetInt("M_ZD_SHUFFLE_last_value_levels_collection_a", -1);
    EXPECT_EQ(storedPosition, 8 - 2);
    // The stored entry counts from the shuffle start too: 0 stands for Five[2], which is L2.
    EXPECT_EQ(Five[static_cast<std::size_t>(storedEntry + 2)], level);
    // Asking again must neither draw nor move on, so the level and both stored values stay put.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(collection.Get(8), level);
        EXPECT_EQ(Prefs().GetInt("M_ZD_SHUFFLE_last_id_value_levels_collection_a", -1), storedPosition);
        EXPECT_EQ(Prefs().GetInt("M_ZD_SHUFFLE_last_value_levels_collection_a", -1), storedEntry);
    }
}

TEST_F(LevelsCollectionTest, RestartReplaysTheLastLevelAndKeepsTheCycleRule) {
    // Cycles of L2..L4 occupy 5-7, 8-10, 11-13: restart at a cycle start, middle and end.
    for (int restartAt : {5, 7, 8, 9, 10}) {
        SCOPED_TRACE(testing::Message() << "restart at " << restartAt);
        Prefs().DeleteAll();
        ScopedRandomState seed(static_cast<std::uint32_t>(100 + restartAt));
        LevelsCollection before = Make(OverfillStrategy::Shuffled, 2, Five);
        const std::string last = Play(before, 0, restartAt + 1).back();

        const auto reopened = OpenAgain();
        Engine::Core::Random::InitState(7); // a different draw after the restart
        // Built by hand because Make would call Init with the fixture's own store instead of the
        // reopened one.
        LevelsCollection after(OverfillStrategy::Shuffled, 2, Five);
        after.Init(*reopened);
        EXPECT_EQ(after.Get(restartAt), last);

        // Playing on: a new cycle still never opens with the level that closed the previous one.
        std::string previous = last;
        for (int id = restartAt + 1; id < 30; ++id) {
            const std::string level = after.Get(id);
            // Cycles open at 8, 11, 14 and so on. After a restart at 7 the very next number opens
            // one, so the rule can hold only if the closing entry was restored from the store.
            if ((id - 5) % 3 == 0) {
                EXPECT_NE(level, previous) << "cycle start " << id;
            }
            previous = level;
        }
    }
}

TEST_F(LevelsCollectionTest, SecondInitBuildsTheShuffleFromTheStore) {
    ScopedRandomState seed(13);
    LevelsCollection collection = Make(OverfillStrategy::Shuffled, 0, Three);
    const std::string last = Play(collection, 0, 5).back();
    // Init on a collection already in use must resume at the saved position, not begin a new
    // shuffle.
    collection.Init(Prefs());
    // With shuffle start 0 the position equals the level number, here 4, the last one played.
    EXPECT_EQ(collection.randomIDShuffle->Current, 4);
    EXPECT_EQ(collection.Get(4), last);
}

TEST_F(LevelsCollectionTest, OneShuffledEntryAlwaysComesBack) {
    // Start 2 leaves L2 alone in the pool, so the rule against repeats across cycles has to give
    // way.
    LevelsCollection collection = Make(OverfillStrategy::Shuffled, 2, Three);
    EXPECT_EQ(Play(collection, 0, 9), (std::vector<std::string>{"L0", "L1", "L2", "L2", "L2", "L2", "L2", "L2", "L2"}));
    // The store is not cleared, so this collection begins with the state the previous one saved
    // under the same keys.
    LevelsCollection single = Make(OverfillStrategy::Shuffled, 0, {"only"});
    EXPECT_EQ(Play(single, 0, 4), (std::vector<std::string>(4, "only")));
}

TEST_F(LevelsCollectionTest, GetRandomCoversTheList) {
    ScopedRandomState seed(6);
    const LevelsCollection collection = Make(OverfillStrategy::Loop, 0, Three);
    std::set<std::string> drawn;
    for (int i = 0; i < 50; ++i) {
        drawn.insert(collection.GetRandom());
    }
    EXPECT_EQ(drawn, std::set<std::string>(Three.begin(), Three.end()));
}

TEST_F(LevelsCollectionTest, BadRequestsLogAndGiveASafeAddress) {
    // Opened before Make so that messages logged while an empty list is initialised are captured
    // as well.
    Engine::Core::ScopedLogCapture log;
    LevelsCollection empty = Make(OverfillStrategy::Shuffled, 0, {});
    for (OverfillStrategy strategy : {OverfillStrategy::Loop, OverfillStrategy::PureRandom, OverfillStrategy::Shuffled}) {
        // The strategy can be changed after Init, and an empty list answers with an empty address
        // under all three.
        empty.SetOverfillStrategy(strategy);
        EXPECT_EQ(empty.Get(4), "");
    }
    EXPECT_EQ(empty.GetRandom(), "");
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "has no levels"));

    // Drops the earlier messages so that the next check can match only what follows.
    log.Clear();
    LevelsCollection collection = Make(OverfillStrategy::Loop, 0, Three);
    EXPECT_EQ(collection.Get(-2), "L0");
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "negative level -2"));

    log.Clear();
    LevelsCollection notInitialised(OverfillStrategy::Shuffled, 1, Three);
    // A number inside the list needs no shuffle and so works without Init.
    EXPECT_EQ(notInitialised.Get(1), "L1");
    // Past the end there is no shuffle to ask, and the result agrees with looping: 4 % 3 is 1,
    // giving L1.
    EXPECT_EQ(notInitialised.Get(4), "L1");
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "before Init"));
}

} // namespace
} // namespace Modules::LevelSpawner
