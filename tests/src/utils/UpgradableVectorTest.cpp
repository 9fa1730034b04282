/*
 * Checks the three-component form of the levelled value: table entries by level, then growth from
 * the last entry with a separate rate for x, y and z. The table can also be built from two texts,
 * one for y and one for z, which are both set before ValuesFromString combines them. That
 * conversion is all or nothing: a bad piece in either text names its field and leaves the old
 * table in place. The tests also cover the static helpers and the logged answers to requests out
 * of range.
 */
#include "src/utils/UpgradableVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"

namespace Modules::Utils {
namespace {

using Engine::Core::Vector3;

TEST(UpgradableVectorTest, PerComponentGrowthPastTheTable) {
    const UpgradableVector value({{1, 2, 3}, {2, 4, 8}}, {2.0f, 1.0f, 0.5f});
    EXPECT_EQ(value.Value(0), Vector3(1, 2, 3));
    EXPECT_EQ(value.Value(1), Vector3(2, 4, 8));
    EXPECT_EQ(value.Value(2), Vector3(4, 4, 4));
    // Level 4 is three past the last index 1: x = 2 * 2^3 = 16, y = 4 * 1 = 4, z = 8 * 0.5^3 = 1.
    EXPECT_EQ(value.Value(4), Vector3(16, 4, 1));
    // Level 38 less the last index 1.
    const float p = 37.0f;
    EXPECT_EQ(value.Value(38), Vector3(2 * std::pow(2.0f, p), 4, 8 * std::pow(0.5f, p)));
}

TEST(UpgradableVectorTest, HelpersWorkPerComponent) {
    EXPECT_EQ(UpgradableVector::VectorPow({2, 3, 0.5f}, 3.0f), Vector3(8, 27, 0.125f));
    // Any of these bases to the power zero gives 1, so a growth factor with exponent zero leaves a
    // vector unchanged.
    EXPECT_EQ(UpgradableVector::VectorPow({2, 3, 4}, 0.0f), Vector3(1, 1, 1));
    EXPECT_EQ(UpgradableVector::OneByOneMultiplication({1, -2, 3}, {4, 5, -6}), Vector3(4, -10, -18));
}

TEST(UpgradableVectorTest, ValuesFromStringRepeatsTheShorterListAndZeroesX) {
    struct Case {
        const char* Y;
        const char* Z;
        std::vector<Vector3> Expected;
    };
    // A single value in one text is paired with each value of the other: y "1 2 3" with z "5"
    // gives three entries, all with z 5.
    const Case cases[] = {
        {"1 2 3", "5", {{0, 1, 5}, {0, 2, 5}, {0, 3, 5}}},
        {"7", "1,5 2,5", {{0, 7, 1.5f}, {0, 7, 2.5f}}},
        {"1 2", "3 4", {{0, 1, 3}, {0, 2, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("y \"") + c.Y + "\", z \"" + c.Z + "\"");
        // The 9s would show if the old entry, or its x, survived the conversion.
        UpgradableVector value({{9, 9, 9}}, Vector3::One());
        value.SetYValuesRange(c.Y);
        value.SetZValuesRange(c.Z);
        const auto error = value.ValuesFromString();
        ASSERT_FALSE(error.has_value()) << error->Message();
        EXPECT_EQ(value.Values(), c.Expected);
    }
}

TEST(UpgradableVectorTest, BadPieceInEitherTextKeepsTheOldTable) {
    struct Case {
        const char* Y;
        const char* Z;
        const char* Field;
        std::size_t Position;
    };
    // Position counts pieces within the named text alone: "5  6" has its empty piece at 2,
    // whatever y holds. An empty text counts as one empty piece, hence position 1.
    const Case cases[] = {
        {"1 x", "5", "_YValuesRange", 2},
        {"1 2", "5  6", "_ZValuesRange", 2},
        {"", "5", "_YValuesRange", 1},
        {"1", "", "_ZValuesRange", 1},
    };
    const std::vector<Vector3> old = {{1, 2, 3}, {4, 5, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("y \"") + c.Y + "\", z \"" + c.Z + "\"");
        UpgradableVector value(old, Vector3::One());
        value.SetYValuesRange(c.Y);
        value.SetZValuesRange(c.Z);
        const auto error = value.ValuesFromString();
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->Field, c.Field);
        EXPECT_EQ(error->Position, c.Position);
        // Unlike UpgradableValue, no converted prefix is kept: "1 x" must not leave an entry made
        // from the 1.
        EXPECT_EQ(value.Values(), old);
    }
}

TEST(UpgradableVectorTest, FloatsFromStringIsTheSharedConversion) {
    const FloatsParseResult result = UpgradableVector::FloatsFromString("0,5 7");
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.Values, (std::vector<float>{0.5f, 7.0f}));
    // Two spaces enclose an empty piece, which fails here as it does in ParseFloats.
    EXPECT_FALSE(UpgradableVector::FloatsFromString("0,5  7").Ok());
}

TEST(UpgradableVectorTest, EditsAndOutOfModelRequests) {
    UpgradableVector value({{1, 1, 1}}, {2, 2, 2});
    value.AddValue({3, 3, 3});
    // One level past the last index 1, so the added entry grows once: 3 * 2 = 6 in each component.
    EXPECT_EQ(value.Value(2), Vector3(6, 6, 6));
    value.DeleteValue(1);
    EXPECT_EQ(value.Values(), (std::vector<Vector3>{{1, 1, 1}}));

    // Captured only from here on, so that the count below covers just the requests out of range.
    Engine::Core::ScopedLogCapture log;
    value.DeleteValue(5);
    EXPECT_EQ(value.Values().size(), 1u);
    EXPECT_EQ(value.Value(-3), Vector3(1, 1, 1));
    // A default-constructed value has an empty table, which answers with zero.
    EXPECT_EQ(UpgradableVector().Value(0), Vector3::Zero());
    // The bad delete, the negative level and the empty table must add up to exactly three errors.
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Error), 3u);
}

} // namespace
} // namespace Modules::Utils
