// The simulated instrument, the link thread, the engine thread and the export thread all
// running on the steady clock, with the latest frame read and a log toggled from this
// thread: the hand-over of frames is what ThreadSanitizer checks here, and the window's
// poll of a measurement log that fails on the export thread.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "export/session_logs.h"
#include "tests/e2e/running_chain.h"
#include "tests/support/scratch_folder.h"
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
    test::RunningChain chain;
    ExportHub& hub = chain.hub;
    RefreshEngine& engine = chain.engine;
    UsbLink& link = chain.link;
    chain.start();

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

// The window thread polls measurements_failed() while the export thread appends; deleting
// the log's folder makes the export thread fail the file in the middle of those polls.
TEST(ExportThreads, AFailingMeasurementLogIsPolledWhileTheExportThreadWrites) {
    test::RunningChain chain;
    ExportHub& hub = chain.hub;
    RefreshEngine& engine = chain.engine;
    UsbLink& link = chain.link;
    test::ScratchFolder parent;
    const std::string folder = parent / "out";
    std::filesystem::create_directory(folder);
    SessionLogs logs(hub);
    ASSERT_EQ(logs.open_measurements(folder + "/m.csv",
                                     {"glintdeck 1.0", "simulated KR-730", "2027-01-03T07:00:00Z"})
                  .reason(),
              "");
    chain.start();

    auto latest = std::make_unique<FrameSnapshot>();
    ASSERT_TRUE(wait_for([&] { return hub.latest_frame(*latest); }, std::chrono::seconds(3)));
    EXPECT_FALSE(logs.measurements_failed());
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(wait_for([&] { return logs.measurements_failed(); }, std::chrono::seconds(5)))
        << "the export thread never noticed the deleted folder";

    link.stop();
    engine.stop();
    EXPECT_TRUE(hub.drain(3000));
    const auto messages = logs.close_all();
    hub.stop();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("the file was deleted"), std::string::npos) << messages[0];
}

}  // namespace
}  // namespace glintdeck
