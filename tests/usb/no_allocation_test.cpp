// The pipe calls run on the link's request path, where nothing may be allocated. Counting
// operator new in this test program shows it for our own code (libc and libusb allocate
// with malloc, out of sight here).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture_test_support.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/fake_clock.h"
#include "usb/bulk_read_stream.h"
#include "usb/capture_recorder.h"
#include "usb/capture_replay.h"
#include "usb/libusb_pipes.h"

namespace glintdeck {
namespace {

using namespace usbtest;
using test::FakeClock;

uint64_t allocations() {
    return test::allocation_count();
}

// The probe's size is read from a volatile and its contents are used, so that no compiler
// may drop or shrink the allocation (clang at -O2 removes an unused make_unique).
TEST(NoAllocationPerCall, TheCounterSeesAllocations) {
    const uint64_t before = allocations();
    volatile int size = 3;
    std::vector<int> probe(size);
    EXPECT_GT(allocations(), before);
    EXPECT_EQ(probe.size(), 3u);
}

// An instrument that answers every call in full, without bookkeeping of its own.
class AnsweringPipes final : public UsbPipes {
  public:
    int pipe_write(int, const uint8_t*, int length, int) override { return length; }
    int pipe_read(int, uint8_t* buffer, int length, int) override {
        for (int i = 0; i < length; ++i) buffer[i] = uint8_t(i);
        return length;
    }
};

class FullPackets final : public BulkInSource {
  public:
    BulkTransferResult transfer_in(uint8_t* data, int length, int) override {
        for (int i = 0; i < length; ++i) data[i] = uint8_t(i);
        return {length, true, false};
    }
};

TEST(NoAllocationPerCall, RecorderReplayAndReadStream) {
    const auto packet = request_packet(1);
    std::vector<uint8_t> buffer(8192);
    FakeClock clock;

    AnsweringPipes device;
    const std::string path = temp_capture_path("no_allocation");
    std::string error;
    auto recorder = CaptureRecorder::open(path, device, clock, error);
    ASSERT_TRUE(recorder) << error;
    uint64_t before = allocations();
    for (int i = 0; i < 200; ++i) {
        recorder->pipe_write(kWritePipe, packet.data(), 128, 1000);
        recorder->pipe_read(kReadPipe, buffer.data(), 128, 1000);
        recorder->pipe_read(kReadPipe, buffer.data(), 1024, 1000);
        clock.advance(110);  // flushes happen too
    }
    EXPECT_EQ(allocations(), before) << "recorder";
    recorder.reset();

    auto replay = CaptureReplay::open(path, clock, error);
    ASSERT_TRUE(replay) << error;
    before = allocations();
    for (int i = 0; i < 200; ++i) {
        replay->pipe_write(kWritePipe, packet.data(), 128, 1000);
        replay->pipe_read(kReadPipe, buffer.data(), 128, 1000);
        replay->pipe_read(kReadPipe, buffer.data(), 1024, 1000);
    }
    EXPECT_EQ(allocations(), before) << "replay";
    std::remove(path.c_str());

    FullPackets source;
    BulkReadStream stream;
    before = allocations();
    for (int i = 0; i < 100; ++i) {
        (void)stream.read(source, clock, 512, buffer.data(), 128, 1000);
        (void)stream.read(source, clock, 512, buffer.data(), 8192, 1000);
    }
    EXPECT_EQ(allocations(), before) << "read stream";
}

TEST(NoAllocationPerCall, OfflineCallsBetweenLooksAtTheBus) {
    FakeClock clock;
    LibusbPipes pipes(clock, UsbId{0, 0}, nullptr);
    const auto packet = request_packet(1);
    uint8_t buffer[128];
    const uint64_t before = allocations();
    for (int i = 0; i < 100; ++i) {
        pipes.pipe_write(kWritePipe, packet.data(), 128, 1000);
        pipes.pipe_read(kReadPipe, buffer, 128, 1000);
    }
    EXPECT_EQ(allocations(), before);
}

}  // namespace
}  // namespace glintdeck
