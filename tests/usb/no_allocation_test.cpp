// The pipe calls run on the link's request path, where nothing may be allocated. Counting
// operator new in this test program shows it for our own code (libc and libusb allocate
// with malloc, out of sight here).

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "capture_test_support.h"
#include "support/fake_clock.h"
#include "usb/bulk_read_stream.h"
#include "usb/capture_recorder.h"
#include "usb/capture_replay.h"
#include "usb/libusb_pipes.h"

namespace {
// A counter must be process-wide to see every allocation.
std::atomic<long> g_allocations{0};

void* counted_malloc(std::size_t size) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
}  // namespace

// Every unaligned form is replaced, so that each allocation and its release meet in malloc
// and free (the address sanitizer checks that they pair).
void* operator new(std::size_t size) {
    if (void* p = counted_malloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = counted_malloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return counted_malloc(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return counted_malloc(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace glintdeck {
namespace {

using namespace usbtest;
using test::FakeClock;

long allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}

TEST(NoAllocationPerCall, TheCounterSeesAllocations) {
    const long before = allocations();
    auto probe = std::make_unique<int>(1);
    EXPECT_GT(allocations(), before);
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
    long before = allocations();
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
        stream.read(source, clock, 512, buffer.data(), 128, 1000);
        stream.read(source, clock, 512, buffer.data(), 8192, 1000);
    }
    EXPECT_EQ(allocations(), before) << "read stream";
}

TEST(NoAllocationPerCall, OfflineCallsBetweenLooksAtTheBus) {
    FakeClock clock;
    LibusbPipes pipes(clock, UsbId{0, 0}, nullptr);
    const auto packet = request_packet(1);
    uint8_t buffer[128];
    const long before = allocations();
    for (int i = 0; i < 100; ++i) {
        pipes.pipe_write(kWritePipe, packet.data(), 128, 1000);
        pipes.pipe_read(kReadPipe, buffer, 128, 1000);
    }
    EXPECT_EQ(allocations(), before);
}

}  // namespace
}  // namespace glintdeck
