// Catch tracking on hand-made frames: one catch per failing stretch, frames counted only
// while a rule is on, and waveforms the hand-over dropped counted as missed.

#include "watch/watch_monitor.h"

#include <gtest/gtest.h>

#include <memory>

namespace glintdeck {
namespace {

TEST(WatchMonitor, OneCatchPerStretchAndMissedFramesCounted) {
    WatchMonitor monitor({}, nullptr, {});
    ASSERT_EQ(monitor.add_rule("VPP CH1 none"), "");
    auto frame = std::make_unique<FrameSnapshot>();
    auto feed = [&](uint64_t number, bool ch1_on) {
        frame->frame_number = number;
        frame->tick_ms = static_cast<uint32_t>(number * 110);
        frame->state.ch1_on = ch1_on;
        monitor.write_frame(*frame);
    };
    // Off (no value: "none" fails), off, on, off, off with two frames dropped before it.
    feed(1, false);
    feed(2, false);
    feed(3, true);
    feed(4, false);
    feed(7, false);
    WatchCounters c = monitor.counters();
    EXPECT_EQ(c.frames_tested, 5u);
    EXPECT_EQ(c.frames_failed, 4u);
    EXPECT_EQ(c.frames_passed, 1u);
    EXPECT_EQ(c.catches, 2u);
    EXPECT_EQ(c.frames_missed, 2u);
    ASSERT_EQ(monitor.catches().size(), 2u);
    EXPECT_EQ(monitor.catches()[1].at.frame_number, 4u);
    EXPECT_EQ(monitor.catches()[1].value, "");

    // A rule turned off tests nothing and ends its stretch; on again, a new catch.
    monitor.set_rule_enabled(0, false);
    feed(8, false);
    EXPECT_EQ(monitor.counters().frames_tested, 5u);
    monitor.set_rule_enabled(0, true);
    feed(9, false);
    EXPECT_EQ(monitor.counters().catches, 3u);
    monitor.reset_counters();
    EXPECT_EQ(monitor.counters().catches, 0u);
    EXPECT_TRUE(monitor.catches().empty());
    EXPECT_TRUE(monitor.fired());
}

}  // namespace
}  // namespace glintdeck
