#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "apps/quorvel/FrameTimeStats.h"

using Quorvel::App::FrameTimeStats;

namespace {

double NearestRank(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// The report's figures from bounded memory agree with the exact ones to within a bucket (1%).
TEST(FrameTimeStats, PercentilesMatchTheExactOnesWithinOnePercent) {
    std::mt19937 random(7);
    std::lognormal_distribution<double> typical(std::log(2.0), 0.5); // frames around 2 ms
    std::uniform_real_distribution<double> spread(0.0005, 2000.0);
    for (int distribution = 0; distribution < 3; ++distribution) {
        SCOPED_TRACE(distribution);
        FrameTimeStats stats;
        std::vector<double> all;
        for (int i = 0; i < 50000; ++i) {
            double ms = distribution == 0 ? typical(random) : spread(random);
            if (distribution == 2 && i % 100 == 0) ms = 300.0; // hitches
            stats.Add(ms);
            all.push_back(ms);
        }
        EXPECT_EQ(stats.Count(), 50000);
        EXPECT_EQ(stats.Max(), *std::max_element(all.begin(), all.end()));
        for (double p : {0.01, 0.5, 0.9, 0.99, 1.0}) {
            const double exact = NearestRank(all, p);
            EXPECT_NEAR(stats.Percentile(p), exact, std::max(exact * 0.0101, 0.001)) << "p=" << p;
        }
    }
}

TEST(FrameTimeStats, EdgesOfTheRange) {
    FrameTimeStats empty;
    EXPECT_EQ(empty.Median(), 0.0);
    EXPECT_EQ(empty.Max(), 0.0);

    FrameTimeStats one;
    one.Add(16.6);
    EXPECT_EQ(one.Median(), 16.6) << "a single sample is answered exactly";
    EXPECT_EQ(one.Percentile(0.99), 16.6);

    FrameTimeStats odd; // below, above and outside the buckets, and no number at all
    for (double ms : {0.0, -1.0, 1e-9, 5e6, std::numeric_limits<double>::infinity(), std::nan("")})
        odd.Add(ms);
    EXPECT_EQ(odd.Count(), 5);
    EXPECT_EQ(odd.Max(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(odd.Percentile(0.0), -1.0);
    EXPECT_LE(odd.Median(), FrameTimeStats::MinMs * 1.01);
}

// Memory is fixed by construction: a run of a million frames or a billion keeps the same object.
static_assert(sizeof(FrameTimeStats) < 16 * 1024, "frame statistics stay a few kilobytes");

} // namespace
