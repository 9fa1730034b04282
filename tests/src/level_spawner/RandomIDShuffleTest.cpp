/*
 * Exercises a list of the numbers 0 to amount - 1 that is handed out by position, shuffled again
 * when a new cycle begins, and remembered in a preference store as the last position and the entry
 * given for it. The tests run on a scratch store from the fixture, and those that depend on an
 * order first seed the shared random generator through a scoped state, so a run can be repeated.
 * Most expectations are properties, such as being a permutation or having no equal neighbours; one
 * test instead replays the generator's draws and compares the exact order. Restoring is tested
 * through a second store opened on the same folder.
 */
#include "src/level_spawner/RandomIDShuffle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "tests/src/level_spawner/PrefsFixture.h"

namespace Modules::LevelSpawner {
namespace {

using Engine::Core::Random;
using Engine::Core::ScopedRandomState;

// Sorts a copy, so the caller's order is left alone, and compares it with 0, 1, 2 and so on. {2,
// 0, 1} passes, {0, 0, 2} fails because 1 is missing.
bool IsPermutation(const std::vector<int>& ids) {
    std::vector<int> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> identity(ids.size());
    std::iota(identity.begin(), identity.end(), 0);
    return sorted == identity;
}

class RandomIDShuffleTest : public Testing::PrefsFixture {};

TEST_F(RandomIDShuffleTest, StoredKeysAreThePrefixesFollowedByTheSaveKey) {
    ScopedRandomState seed(3);
    RandomIDShuffle shuffle(Prefs(), "levels_collection_s", 4);
    EXPECT_FALSE(shuffle.HasSave());
    // Constructing the shuffle must not write a position; the first Get does that.
    EXPECT_FALSE(Prefs().HasKey("M_ZD_SHUFFLE_last_id_value_levels_collection_s"));
    const int entry = shuffle.Get(6);
    EXPECT_TRUE(shuffle.HasSave());
    // The position is stored as asked for, 6, and not as its slot 6 % 4 = 2.
    EXPECT_EQ(Prefs().GetInt("M_ZD_SHUFFLE_last_id_value_levels_collection_s", -1), 6);
    EXPECT_EQ(Prefs().GetInt("M_ZD_SHUFFLE_last_value_levels_collection_s", -1), entry);
}

TEST_F(RandomIDShuffleTest, ShuffleSwapsEachSlotWithADrawFromTheWholeRange) {
    for (std::uint32_t s : {1u, 2u, 77u, 4096u}) {
        ScopedRandomState seed(s);
        RandomIDShuffle shuffle(Prefs(), "k", 6);
        // Set by hand so that the old order is known to end with 4, which the boundary rule below
        // depends on.
        shuffle.IDS = {5, 0, 1, 2, 3, 4};

        const Engine::Core::RandomState before = Random::State();
        std::vector<int> expected = shuffle.IDS;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            // The partner is drawn from all six slots, including ones already visited. Drawing
            // from the remaining slots only would give another order from the same seed.
            std::swap(expected[k], expected[static_cast<std::size_t>(Random::Range(0, 6))]);
        }
        if (expected.front() == 4) { // the previous order ended with 4
            // For example {4, 1, 0, 2, 5, 3} becomes {3, 1, 0, 2, 5, 4}, so 4 is not handed out
            // twice in a row.
            std::swap(expected.front(), expected.back());
        }
        // Rewinds the generator so that Shuffle consumes the same draws as the replay above.
        Random::SetState(before);

        shuffle.Shuffle();
        EXPECT_EQ(shuffle.IDS, expected) << "seed " << s;
    }
}

TEST_F(RandomIDShuffleTest, NoEntryRepeatsAcrossACycleBoundary) {
    for (int amount : {2, 3, 5}) {
        for (std::uint32_t s = 1; s <= 20; ++s) {
            ScopedRandomState seed(s);
            // The store outlives the loop, so from the second seed on the constructor finds the
            // pair that the previous seed saved under this key.
            RandomIDShuffle shuffle(Prefs(), std::string("k").append(std::to_string(amount)), amount);
            std::vector<int> handedOut;
            // Starts on a cycle boundary and covers 39 full cycles: for amount 3 the positions are
            // 3 to 119, which is 117 entries.
            for (int id = amount; id < amount * 40; ++id) {
                handedOut.push_back(shuffle.Get(id));
                ASSERT_TRUE(IsPermutation(shuffle.IDS));
            }
            for (std::size_t i = 1; i < handedOut.size(); ++i) {
                ASSERT_NE(handedOut[i], handedOut[i - 1]) << "amount " << amount << ", seed " << s << ", at " << i;
            }
            // Cuts the entries into cycles and keeps the distinct ones; more than one means the
            // order changed at least once.
            std::set<std::vector<int>> cycles;
            for (std::size_t c = 0; c + static_cast<std::size_t>(amount) <= handedOut.size(); c += static_cast<std::size_t>(amount)) {
                cycles.emplace(handedOut.begin() + static_cast<std::ptrdiff_t>(c),
                               handedOut.begin() + static_cast<std::ptrdiff_t>(c) + amount);
            }
            // With two entries the no-repeat rule fixes the order: after {0, 1} the next cycle
            // cannot start with 1, so it is {0, 1} again.
            if (amount > 2) {
                EXPECT_GT(cycles.size(), 1u) << "amount " << amount << ", seed " << s << ": never reshuffled";
            }
        }
    }
}

TEST_F(RandomIDShuffleTest, AskingAgainForTheLastPositionNeverReshuffles) {
    ScopedRandomState seed(9);
    RandomIDShuffle shuffle(Prefs(), "k", 4);
    // With four entries, 4 and 8 start a cycle and 9 is its second slot. The cycle starts matter
    // most, since a repeated request there could shuffle again.
    for (int id : {4, 8, 9}) {
        const int first = shuffle.Get(id);
        const std::vector<int> order = shuffle.IDS;
        EXPECT_EQ(shuffle.Get(id), first);
        EXPECT_EQ(shuffle.IDS, order);
        EXPECT_EQ(Prefs().GetInt(shuffle.LastIdKey()), id);
        EXPECT_EQ(Prefs().GetInt(shuffle.LastValueKey()), first);
    }
}

TEST_F(RandomIDShuffleTest, ReopenedStoreRestoresThePositionAndItsEntry) {
    ScopedRandomState seed(21);
    int handedOut = 0;
    {
        RandomIDShuffle shuffle(Prefs(), "k", 5);
        for (int id = 5; id <= 12; ++id) {
            handedOut = shuffle.Get(id);
        }
    }
    const auto reopened = OpenAgain(); // reads only what Get flushed
    // Another seed, so the entry has to come from the stored pair and not from repeating the
    // earlier order.
    Random::InitState(1234);
    RandomIDShuffle restored(*reopened, "k", 5);
    EXPECT_EQ(restored.Current, 12);
    EXPECT_TRUE(IsPermutation(restored.IDS));
    // Position 12 of five entries is slot 2; the stored entry must sit there while the list stays
    // a permutation.
    EXPECT_EQ(restored.IDS[12 % 5], handedOut);
    EXPECT_EQ(restored.Get(12), handedOut);
}

TEST_F(RandomIDShuffleTest, UnusableStoredPairKeepsTheFreshOrder) {
    struct Case {
        int Position;
        int Entry;
        bool Warns;
    };
    const Case cases[] = {
        {7, 9, false}, // entry beyond a list that became shorter
        {7, -1, false},
        {-4, 1, true}, // a negative position is no cycle position
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored (" << c.Position << ", " << c.Entry << ")");
        Prefs().SetInt("M_ZD_SHUFFLE_last_id_value_k", c.Position);
        Prefs().SetInt("M_ZD_SHUFFLE_last_value_k", c.Entry);
        // Opened before the shuffle is built, because the warning comes from its constructor.
        Engine::Core::ScopedLogCapture log;
        ScopedRandomState seed(5);
        RandomIDShuffle shuffle(Prefs(), "k", 3);
        EXPECT_EQ(shuffle.Current, 0);
        EXPECT_TRUE(IsPermutation(shuffle.IDS));
        EXPECT_EQ(log.Count(Engine::Core::LogLevel::Warning), c.Warns ? 1u : 0u);
        // The next cycle start reshuffles as usual.
        shuffle.Get(3);
        EXPECT_TRUE(IsPermutation(shuffle.IDS));
    }
}

TEST_F(RandomIDShuffleTest, OnlyBothKeysCountAsASave) {
    // The entry's key is left out, so position 4 must be ignored as well.
    Prefs().SetInt("M_ZD_SHUFFLE_last_id_value_k", 4);
    ScopedRandomState seed(2);
    RandomIDShuffle shuffle(Prefs(), "k", 3);
    EXPECT_FALSE(shuffle.HasSave());
    EXPECT_EQ(shuffle.Current, 0);
}

TEST_F(RandomIDShuffleTest, SingleEntryAndBadArguments) {
    Engine::Core::ScopedLogCapture log;
    RandomIDShuffle single(Prefs(), "one", 1);
    // With one entry a repeat cannot be avoided, so repeated and skipped positions all give 0
    // without an error.
    for (int id : {0, 1, 2, 2, 7}) {
        EXPECT_EQ(single.Get(id), 0);
    }
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Error), 0u);

    RandomIDShuffle none(Prefs(), "none", 0);
    // A size of 0 is reported and raised to one entry, which keeps Get usable.
    EXPECT_EQ(none.Count(), 1);
    EXPECT_EQ(none.Get(3), 0);
    EXPECT_EQ(none.Get(-2), 0);
    // After the negative request the position is 0, neither the earlier 3 nor -2.
    EXPECT_EQ(none.Current, 0);
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "asked for 0 entries"));
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "negative position -2"));
}

} // namespace
} // namespace Modules::LevelSpawner
