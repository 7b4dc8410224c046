// The back end on a machine without the instrument (these build machines have no USB bus at
// all). A user id that no device carries keeps the tests honest where a bus exists.

#include "usb/libusb_pipes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "tests/support/fake_clock.h"

namespace glintdeck {
namespace {

using test::FakeClock;

constexpr UsbId kAbsentDevice{0x0000, 0x0000};

struct TempFile {
    std::FILE* file = std::tmpfile();
    ~TempFile() {
        if (file) std::fclose(file);
    }
    long size() const {
        std::fflush(file);
        return std::ftell(file);
    }
};

TEST(LibusbPipesWithoutDevice, EveryCallFailsAtOnceWithoutSleeping) {
    FakeClock clock;
    TempFile diagnostics;
    LibusbPipes pipes(clock, kAbsentDevice, diagnostics.file);
    EXPECT_FALSE(pipes.is_open());

    uint8_t packet[128] = {0xE1};
    uint8_t frame[8320];
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(pipes.pipe_write(kWritePipe, packet, 128, 1000), 0);
        EXPECT_EQ(pipes.pipe_read(kReadPipe, frame, 128, 1000), 0);
        EXPECT_EQ(pipes.pipe_read(kReadPipe, frame, 8192, 1000), 0);
        clock.advance(300);  // the link's offline back-off, so rescans happen too
    }
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(clock.total_slept_ms(), 0u) << "a call with no device must not wait";
    EXPECT_LT(took, std::chrono::seconds(2));  // 150 calls and ~15 bus looks
    EXPECT_GT(pipes.scan_count(), 1u);
    EXPECT_EQ(diagnostics.size(), 0) << "nothing to say when nothing is plugged in";
}

TEST(LibusbPipesWithoutDevice, LooksAtTheBusAtMostOncePerInterval) {
    // Start just before the 32-bit tick wraps: the interval must survive the wrap.
    FakeClock clock(0xFFFFFFFFu - 400);
    LibusbPipes pipes(clock, kAbsentDevice, nullptr);
    ASSERT_EQ(pipes.scan_count(), 1u);  // the look at construction
    uint8_t packet[128] = {};
    auto call_many = [&] {
        for (int i = 0; i < 20; ++i) pipes.pipe_write(kWritePipe, packet, 128, 1000);
    };

    call_many();
    EXPECT_EQ(pipes.scan_count(), 1u);
    clock.advance(RescanSchedule::kIntervalMs - 1);
    call_many();
    EXPECT_EQ(pipes.scan_count(), 1u);
    clock.advance(1);
    call_many();
    EXPECT_EQ(pipes.scan_count(), 2u) << "one look for many failed calls";
    clock.advance(RescanSchedule::kIntervalMs * 5);
    call_many();
    EXPECT_EQ(pipes.scan_count(), 3u) << "a long pause earns one look, not five";
}

TEST(LibusbPipesWithoutDevice, WrongPipesAndBadArgumentsFailWithoutTouchingTheBus) {
    FakeClock clock;
    LibusbPipes pipes(clock, kAbsentDevice, nullptr);
    clock.advance(RescanSchedule::kIntervalMs);
    uint8_t buffer[16] = {};
    EXPECT_EQ(pipes.pipe_write(kReadPipe, buffer, 16, 1000), 0);
    EXPECT_EQ(pipes.pipe_read(kWritePipe, buffer, 16, 1000), 0);
    EXPECT_EQ(pipes.pipe_write(kWritePipe, nullptr, 16, 1000), 0);
    EXPECT_EQ(pipes.pipe_read(kReadPipe, buffer, -1, 1000), 0);
    EXPECT_EQ(pipes.scan_count(), 1u);
}

TEST(LibusbPipesWithoutDevice, ManyInstancesComeAndGo) {
    // Each instance owns its libusb context; making and dropping them must not leak or crash
    // (the command line may build one, fail, and build another).
    FakeClock clock;
    for (int i = 0; i < 20; ++i) {
        auto pipes = std::make_unique<LibusbPipes>(clock, std::nullopt, nullptr);
        uint8_t packet[8] = {};
        EXPECT_EQ(pipes->pipe_read(kReadPipe, packet, 8, 10), 0);
    }
}

}  // namespace
}  // namespace glintdeck
