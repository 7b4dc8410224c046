#include "usb/bulk_read_stream.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "tests/support/fake_clock.h"

namespace glintdeck {
namespace {

using test::FakeClock;

// The device end: each transfer delivers the next `give` bytes of one continuous byte
// stream (value i at position i), takes `ms` on the clock, or finds the device gone.
struct Step {
    int give;
    uint32_t ms = 0;
    bool lost = false;
};

class FakeBulkIn final : public BulkInSource {
  public:
    FakeBulkIn(FakeClock& clock, std::deque<Step> steps)
        : clock_(clock), steps_(std::move(steps)) {}

    BulkTransferResult transfer_in(uint8_t* data, int length, int timeout_ms) override {
        asked.push_back(length);
        timeouts.push_back(timeout_ms);
        if (steps_.empty()) return {};
        const Step step = steps_.front();
        steps_.pop_front();
        clock_.advance(step.ms);
        const int n = std::min(step.give, length);
        for (int i = 0; i < n; ++i) data[i] = uint8_t(position_++);
        return {n, n == length, step.lost};
    }

    std::vector<int> asked;
    std::vector<int> timeouts;

  private:
    FakeClock& clock_;
    std::deque<Step> steps_;
    int position_ = 0;
};

// Bytes first..first+count-1 of the device's stream.
std::vector<uint8_t> stream_bytes(int first, int count) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < count; ++i) bytes.push_back(uint8_t(first + i));
    return bytes;
}

std::vector<uint8_t> read(BulkReadStream& stream, FakeBulkIn& device, FakeClock& clock, int packet,
                          int length, int timeout = 1000, bool* lost = nullptr) {
    std::vector<uint8_t> buffer(size_t(length), 0xEE);
    const auto result = stream.read(device, clock, packet, buffer.data(), length, timeout);
    if (lost) *lost = result.device_lost;
    buffer.resize(size_t(result.count));
    return buffer;
}

// A 1152-byte frame on a high-speed device: the link reads 128 bytes, then the rest. The
// first transfer must ask for a whole 512-byte packet; what it brings beyond 128 bytes
// starts the next read.
TEST(BulkReadStream, ReadsWholePacketsAndKeepsWhatIsLeftForTheNextRead) {
    FakeClock clock;
    FakeBulkIn device(clock, {{512}, {640}});
    BulkReadStream stream;
    EXPECT_EQ(read(stream, device, clock, 512, 128), stream_bytes(0, 128));
    EXPECT_EQ(stream.kept(), 384);
    EXPECT_EQ(read(stream, device, clock, 512, 100), stream_bytes(128, 100)) << "no transfer";
    EXPECT_EQ(read(stream, device, clock, 512, 924), stream_bytes(228, 924));
    EXPECT_EQ(device.asked, (std::vector<int>{512, 1024}));
    EXPECT_EQ(stream.kept(), 0);
}

TEST(BulkReadStream, AShortPacketEndsTheRead) {
    FakeClock clock;
    FakeBulkIn device(clock, {{100}, {500}});
    BulkReadStream stream;
    EXPECT_EQ(read(stream, device, clock, 64, 1024), stream_bytes(0, 100));
    EXPECT_EQ(device.asked, (std::vector<int>{1024}));
}

TEST(BulkReadStream, LongReadsGatherSeveralTransfersWithinTheBuffer) {
    FakeClock clock;
    FakeBulkIn device(clock, {{8704}, {8704}, {3072}});
    BulkReadStream stream;
    EXPECT_EQ(read(stream, device, clock, 512, 20000), stream_bytes(0, 20000));
    EXPECT_EQ(device.asked, (std::vector<int>{8704, 8704, 3072}));
    EXPECT_EQ(stream.kept(), 3072 - 2592);
}

TEST(BulkReadStream, TransfersShareOneTimeout) {
    FakeClock clock;
    FakeBulkIn device(clock, {{8704, 600}, {1000, 400}});
    BulkReadStream stream;
    const uint32_t start = clock.tick_ms();
    EXPECT_EQ(read(stream, device, clock, 512, 20000, 1000).size(), 9704u);
    EXPECT_EQ(device.timeouts, (std::vector<int>{1000, 400}));
    EXPECT_EQ(clock.tick_ms() - start, 1000u);

    // A transfer that used up the whole timeout is the last, even if it filled.
    FakeBulkIn slow(clock, {{8704, 1000}, {8704}});
    BulkReadStream fresh;
    EXPECT_EQ(read(fresh, slow, clock, 512, 20000, 1000).size(), 8704u);
    EXPECT_EQ(slow.asked.size(), 1u);
}

TEST(BulkReadStream, UnpluggingMidReadReturnsWhatCameAndForgetsTheRest) {
    FakeClock clock;
    FakeBulkIn device(clock, {{8704}, {200, 0, true}});
    BulkReadStream stream;
    bool lost = false;
    EXPECT_EQ(read(stream, device, clock, 512, 20000, 1000, &lost), stream_bytes(0, 8904));
    EXPECT_TRUE(lost);
    EXPECT_EQ(stream.kept(), 0);
}

TEST(BulkReadStream, OddPacketSizesNeverOverrunTheBuffer) {
    FakeClock clock;
    FakeBulkIn device(clock, {{100000}, {100000}});
    BulkReadStream stream;
    // 1000-byte packets: the largest whole number that fits is 8 of them.
    EXPECT_EQ(read(stream, device, clock, 1000, 9000).size(), 9000u);
    EXPECT_EQ(device.asked, (std::vector<int>{8000, 1000}));
    // A broken packet size of 0 must not divide by zero.
    FakeBulkIn broken(clock, {{64}});
    BulkReadStream other;
    EXPECT_EQ(read(other, broken, clock, 0, 64).size(), 64u);
}

TEST(BulkReadStream, WithoutTimeLeftOnlyKeptBytesAreReturned) {
    FakeClock clock;
    FakeBulkIn device(clock, {{512}});
    BulkReadStream stream;
    read(stream, device, clock, 512, 12);
    EXPECT_EQ(read(stream, device, clock, 512, 600, 0), stream_bytes(12, 500));
    EXPECT_EQ(device.asked.size(), 1u);
}

}  // namespace
}  // namespace glintdeck
