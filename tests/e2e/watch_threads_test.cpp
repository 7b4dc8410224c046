// The watch on the export thread while the link, engine and history follower run on their
// own threads, its counters and statistics read from this one, and a catch written whole:
// the sharing is what ThreadSanitizer checks here.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "history/screen_history.h"
#include "tests/e2e/running_chain.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/wait_for.h"
#include "watch/watch_monitor.h"

namespace glintdeck {
namespace {

TEST(WatchThreads, ACatchIsWrittenWhileEverythingRuns) {
    test::ScratchFolder dir;
    test::RunningChain chain;
    SteadyClock& clock = chain.clock;
    ExportHub& hub = chain.hub;
    RefreshEngine& engine = chain.engine;
    UsbLink& link = chain.link;
    ScreenHistory history(history_budget_for_minutes(0.2));
    link.set_exchange_tap(&history);
    WatchSettings settings;
    settings.catch_dir = dir.path();
    settings.after_s = 0.3;
    WatchMonitor monitor(settings, &history, {"glintdeck test", "demo", ""});
    ASSERT_EQ(monitor.start(), "");
    ASSERT_EQ(monitor.add_rule("VPP CH2 > 0.36V"), "");
    hub.add_sink(&monitor);
    hub.start();
    engine.start();
    history.start(clock);
    link.start(&chain.link_mode);
    chain.sim.schedule_glitch(
        {.at_ms = clock.tick_ms() + 1000, .kind = sim::GlitchKind::amplitude, .channel = 2});

    const bool written = wait_for(
        [&] {
            (void)monitor.counters();
            (void)monitor.statistics(2, MeasKind::peak_to_peak);
            const auto list = monitor.catches();
            return !list.empty() && list[0].done;
        },
        std::chrono::seconds(10));
    link.stop();
    engine.stop();
    history.stop();
    EXPECT_TRUE(hub.drain(3000));
    hub.remove_sink(&monitor);
    hub.stop();
    monitor.finish();
    ASSERT_TRUE(written);
    const CatchRecord c = monitor.catches()[0];
    EXPECT_EQ(c.problem, "");
    EXPECT_TRUE(std::filesystem::is_regular_file(c.folder + "/span.pcap"));
    EXPECT_EQ(monitor.counters().catches, 1u);
    EXPECT_GT(monitor.statistics(2, MeasKind::peak_to_peak).count, 5u);
}

}  // namespace
}  // namespace glintdeck
