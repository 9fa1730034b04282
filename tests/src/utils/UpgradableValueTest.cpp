/*
 * Checks a value that depends on a level: levels inside the table return its entries, and later
 * levels multiply the last entry by the rate once for each level past it. The table is edited
 * entry by entry, or replaced by setting a text and then calling ValuesFromString, which reports a
 * bad piece as its result. Requests outside the table's limits are made under a log capture, since
 * they must log an error and still return a defined value.
 */
#include "src/utils/UpgradableValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"

namespace Modules::Utils {
namespace {

TEST(UpgradableValueTest, TableThenGeometricGrowth) {
    struct Case {
        std::vector<float> Table;
        float Rate;
        std::vector<float> Expected; // levels 0, 1, 2, ...
    };
    // With {10, 15, 25} and rate 2, level 4 is two past the last index 2, so it gives 25 * 2 * 2 =
    // 100.
    const Case cases[] = {
        {{10, 15, 25}, 2.0f, {10, 15, 25, 50, 100, 200}},
        {{10, 15, 25}, 1.0f, {10, 15, 25, 25, 25, 25}},    // rate 1 keeps the last value
        {{8, 4}, 0.5f, {8, 4, 2, 1, 0.5f, 0.25f}},         // below 1 shrinks
        {{3}, 3.0f, {3, 9, 27, 81}},                       // one entry: growth from level 1
        {{5, -2}, 2.0f, {5, -2, -4, -8}},
    };
    for (const Case& c : cases) {
        const UpgradableValue value(c.Table, c.Rate);
        for (std::size_t level = 0; level < c.Expected.size(); ++level) {
            EXPECT_FLOAT_EQ(value.Value(static_cast<int>(level)), c.Expected[level])
                << "table of " << c.Table.size() << ", rate " << c.Rate << ", level " << level;
        }
    }
}

TEST(UpgradableValueTest, FarLevelsUseTheFloatPowerOfTheLastEntry) {
    const UpgradableValue value({100.0f, 120.0f}, 1.15f);
    // Level 2 is the first one past the two-entry table.
    for (int level : {2, 10, 57, 300}) {
        // The last index is 1, hence level - 1: level 10 gives 120 * 1.15^9. The comparison is
        // exact, so a loop of multiplications, which rounds at each step, could fail it.
        const float expected = 120.0f * std::pow(1.15f, static_cast<float>(level - 1));
        EXPECT_EQ(value.Value(level), expected) << "level " << level;
    }
}

TEST(UpgradableValueTest, AddAndDeleteEditTheTable) {
    UpgradableValue value({1, 2, 3}, 2.0f);
    value.AddValue(4);
    value.DeleteValue(0);
    EXPECT_EQ(value.Values(), (std::vector<float>{2, 3, 4}));
    // The last index is 2 after the edits, so level 3 is one step of growth: 4 * 2.
    EXPECT_EQ(value.Value(3), 8.0f);

    Engine::Core::ScopedLogCapture log;
    // Index 3 equals the size, the first index out of range; the table must stay as it was.
    value.DeleteValue(3);
    EXPECT_EQ(value.Values(), (std::vector<float>{2, 3, 4}));
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "cannot delete entry 3 of a table of 3"));
}

TEST(UpgradableValueTest, ValuesFromStringReplacesTheTable) {
    UpgradableValue value({9}, 2.0f);
    value.SetValuesRange("10 15 22,5");
    // An empty optional means success. Setting the text alone is not enough, it is this call that
    // fills the table.
    EXPECT_FALSE(value.ValuesFromString().has_value());
    EXPECT_EQ(value.Values(), (std::vector<float>{10, 15, 22.5f}));
    EXPECT_EQ(value.Value(3), 45.0f);
}

TEST(UpgradableValueTest, BadPieceLeavesConvertedPrefixAndZeros) {
    // Six old entries against four pieces: any entry left over from the old table would show in
    // the final comparison.
    UpgradableValue value({9, 9, 9, 9, 9, 9}, 2.0f);
    value.SetValuesRange("10 15 1.5,0.5 30");
    const std::optional<NumberFormatError> error = value.ValuesFromString();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Field, "_valuesRange");
    EXPECT_EQ(error->Position, 3u);
    EXPECT_EQ(error->Piece, "1.5,0.5");
    // The '.' in "1.5" groups digits, but the one after ',' is refused. The table is replaced all
    // the same: two converted values, then zeros for the bad piece and for "30" after it.
    EXPECT_EQ(value.Values(), (std::vector<float>{10, 15, 0, 0}));
}

TEST(UpgradableValueTest, OutsideTheDataModelLogsAndGivesASafeValue) {
    Engine::Core::ScopedLogCapture log;
    const UpgradableValue empty;
    EXPECT_EQ(empty.Value(2), 0.0f);
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "empty table"));

    const UpgradableValue value({4, 5}, 2.0f);
    // A negative level is answered with the first entry.
    EXPECT_EQ(value.Value(-1), 4.0f);
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "negative level -1"));
}

} // namespace
} // namespace Modules::Utils
