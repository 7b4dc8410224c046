// The running statistics stay exact where the textbook sum of squares does not.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "watch/running_stats.h"

namespace glintdeck {
namespace {

TEST(RunningStats, StableOnLargeNearlyEqualValuesAndKeepsTheFramesOfMinAndMax) {
    // A 1 MHz signal measured to the millihertz: a large mean, a tiny spread.
    std::vector<double> values;
    for (int i = 0; i < 100000; ++i) values.push_back(1e6 + (i % 7) * 1e-3 + (i == 500 ? -1 : 0));
    RunningStats stats;
    for (size_t i = 0; i < values.size(); ++i) stats.add(values[i], {i + 1, uint32_t(i), 0});
    long double sum = 0;
    for (double v : values) sum += v;
    const long double mean = sum / values.size();
    long double squares = 0;
    for (double v : values) squares += (v - mean) * (v - mean);
    const double expected = static_cast<double>(std::sqrt(squares / values.size()));
    EXPECT_EQ(stats.count, values.size());
    EXPECT_NEAR(stats.mean, static_cast<double>(mean), 1e-6);
    EXPECT_NEAR(stats.stddev(), expected, expected * 1e-6);
    EXPECT_EQ(stats.min, values[500]);
    EXPECT_EQ(stats.min_at.frame_number, 501u);
    EXPECT_EQ(stats.max, values[6]);
    EXPECT_EQ(stats.max_at.frame_number, 7u);  // the first of the equal maxima
    // The textbook form loses it all at this size.
    double naive_sum = 0, naive_squares = 0;
    for (double v : values) naive_sum += v, naive_squares += v * v;
    const double n = static_cast<double>(values.size());
    const double naive = naive_squares / n - (naive_sum / n) * (naive_sum / n);
    EXPECT_GT(std::abs(std::sqrt(std::abs(naive)) - expected), expected);
}

}  // namespace
}  // namespace glintdeck
