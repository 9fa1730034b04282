#include "src/utils/MappingRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace Modules::Utils {
namespace {

std::vector<std::string> Ids(const MappingRange& range) {
    std::vector<std::string> ids;
    for (const MappingRangeEntry& entry : range.GetEntries()) {
        ids.push_back(entry.Id);
    }
    return ids;
}

TEST(MappingRangeTest, PiecewiseMappingAtBoundariesGapsAndOutside) {
    struct Case {
        float Input;
        float Expected;
        const char* Range;
    };
    // [0, 10] -> [0, 1], [10, 20] -> [1, 3], gap, [30, 40] -> [10, 0]
    const MappingRange range({{"low", 0, 10, 0, 1}, {"mid", 10, 20, 1, 3}, {"down", 30, 40, 10, 0}});
    const Case cases[] = {
        {5, 0.5f, "low"},
        {0, 0, "low"},      // no Min below 0: the first entry
        {-5, 0, "low"},     // first entry, clamped to its Min
        {10, 1, "low"},     // equal to a Min: the entry before
        {10.5f, 1.1f, "mid"},
        {15, 2, "mid"},
        {20, 3, "mid"},
        {25, 3, "mid"},     // in the gap: the range below, clamped to its Max
        {30, 3, "mid"},
        {32, 8, "down"},    // decreasing mapping
        {40, 0, "down"},
        {1000, 0, "down"},  // past the last Max: clamped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(range.GetRange(c.Input).Id, c.Range) << "input " << c.Input;
        EXPECT_FLOAT_EQ(range.GetRangedValue(c.Input), c.Expected) << "input " << c.Input;
    }
}

TEST(MappingRangeTest, AddAndDeleteKeepTheTableSortedAndStable) {
    MappingRange range;
    range.AddEntry({"b", 10, 20, 0, 1});
    range.AddEntry({"c", 20, 30, 0, 1});
    range.AddEntry({"a", -5, 10, 0, 1}); // smallest Min moves to the front
    range.AddEntry({"b2", 10, 15, 5, 6}); // equal Min stays after the earlier one
    EXPECT_EQ(Ids(range), (std::vector<std::string>{"a", "b", "b2", "c"}));
    // Of two entries with the same Min the later one answers, as the table is scanned in order.
    EXPECT_EQ(range.GetRange(12).Id, "b2");

    range.DeleteEntry(0);
    EXPECT_EQ(Ids(range), (std::vector<std::string>{"b", "b2", "c"}));
    Engine::Core::ScopedLogCapture log;
    range.DeleteEntry(3);
    EXPECT_EQ(Ids(range).size(), 3u);
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "cannot delete entry 3 of 3"));
}

TEST(MappingRangeTest, SortOrdersEntriesEditedInPlace) {
    MappingRange range({{"x", 0, 1, 0, 1}});
    range.GetEntries().push_back({"nan", std::numeric_limits<float>::quiet_NaN(), 1, 0, 1});
    range.GetEntries().push_back({"y", -3, 1, 0, 1});
    range.GetEntries().push_back({"z", 7, 8, 0, 1});
    range.Sort();
    EXPECT_EQ(Ids(range), (std::vector<std::string>{"y", "x", "z", "nan"}));
}

TEST(MappingRangeTest, OutsideTheDataModelGivesFiniteValues) {
    const MappingRangeEntry flat{"flat", 4, 4, 2, 9};
    EXPECT_EQ(flat.GetRangedValue(4), 2.0f);
    EXPECT_EQ(flat.GetRangedValue(100), 2.0f);

    Engine::Core::ScopedLogCapture log;
    const MappingRange empty;
    EXPECT_EQ(empty.GetRangedValue(3), 0.0f);
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "no entries"));
}

} // namespace
} // namespace Modules::Utils
