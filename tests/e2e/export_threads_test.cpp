// The simulated instrument, the link thread, the engine thread and the export thread all
// running on the steady clock, with the latest frame read and a log toggled from this
// thread: the hand-over of frames is what ThreadSanitizer checks here.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "display/refresh_engine.h"
#include "export/export_hub.h"
#include "link/clock.h"
#include "link/usb_link.h"
#include "sim/simulated_instrument.h"
#include "tests/support/wait_for.h"

namespace glintdeck {
namespace {

struct CountingSink final : FrameSink {
    std::atomic<uint64_t> frames{0};  // written on the export thread, read by the test
    void write_frame(const FrameSnapshot&) override {
        frames.fetch_add(1, std::memory_order_relaxed);
    }
};

TEST(ExportThreads, FramesReachTheExportThreadWhileEverythingRuns) {
    SteadyClock clock;
    SimulatedInstrument sim(7, clock);
    auto shared = std::make_unique<SharedInstrument>();
    auto layers = std::make_unique<LayerStore>();
    KeyPosting keys;
    std::atomic<int32_t> link_mode{kOffline};
    ExportHub hub;
    RefreshEngine engine(*shared, *layers, clock);
    engine.set_frame_tap(&hub.tap());
    UsbLink link(sim, clock, *shared, keys);
    hub.start();
    engine.start();
    link.start(&link_mode);

    auto latest = std::make_unique<FrameSnapshot>();
    ASSERT_TRUE(wait_for([&] { return hub.latest_frame(*latest); }, std::chrono::seconds(3)));
    CountingSink sink;
    hub.add_sink(&sink);
    EXPECT_TRUE(wait_for([&] { return sink.frames.load() >= 3; }, std::chrono::seconds(3)));
    hub.remove_sink(&sink);
    const uint64_t after_removal = sink.frames.load();
    ASSERT_TRUE(hub.latest_frame(*latest));
    EXPECT_GT(latest->frame_number, 3u);

    link.stop();
    engine.stop();
    EXPECT_TRUE(hub.drain(3000));
    hub.stop();
    EXPECT_EQ(sink.frames.load(), after_removal) << "a removed sink was called";
    EXPECT_EQ(hub.frames_dropped(), 0u);
}

}  // namespace
}  // namespace glintdeck
