/*
 * Feeds chosen tick values to one schedule, so no clock runs: a scan restarts the interval, and an
 * arrival brings the next look forward until a scan settles it.
 */
#include "usb/rescan_schedule.h"

#include <gtest/gtest.h>

namespace glintdeck {
namespace {

TEST(RescanSchedule, AnArrivalIsLookedAtOnceUdevHasHadItsTime) {
    // From 0xFFFFFF00 the tick passes zero after 256 ms, so the scan at start + 400 is stamped
    // 144.
    for (uint32_t start : {0u, 0xFFFFFF00u}) {  // also across the wrap of the tick
        RescanSchedule schedule;
        schedule.scanned(start);
        EXPECT_FALSE(schedule.due(start + 100));
        schedule.arrival(start + 100);
        EXPECT_FALSE(schedule.due(start + 100 + RescanSchedule::kArrivalSettleMs - 1));
        EXPECT_TRUE(schedule.due(start + 100 + RescanSchedule::kArrivalSettleMs));
        schedule.scanned(start + 400);
        EXPECT_FALSE(schedule.due(start + 401)) << "the arrival has been dealt with";
        EXPECT_FALSE(schedule.due(start + 400 + RescanSchedule::kIntervalMs - 1));
        EXPECT_TRUE(schedule.due(start + 400 + RescanSchedule::kIntervalMs));
    }
}

}  // namespace
}  // namespace glintdeck
