// The exchange path (request, response, dispatch, the state machine around them) runs
// without touching the heap.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>

#include "link/link_protocol.h"
#include "link/usb_link.h"
#include "link/wire_bytes.h"
#include "tests/support/allocation_counter.h"

namespace glintdeck {
namespace {

// An instrument that answers every request with the next frame of a fixed round: the
// state record, both channels, the FFT spectrum, a stored waveform. Nothing allocated.
class RoundRobinInstrument final : public UsbPipes {
  public:
    int pipe_write(int, const uint8_t* packet, int length, int) override {
        sequence_ = read_le16(packet + 6);
        build_next_frame();
        return length;
    }

    int pipe_read(int, uint8_t* buffer, int length, int) override {
        const int n = std::min(length, frame_size_ - served_);
        std::memcpy(buffer, frame_.data() + served_, n);
        served_ += n;
        return n;
    }

  private:
    void build_next_frame() {
        static constexpr struct {
            uint8_t block;
            uint16_t len;
        } kRound[] = {{9, 96}, {6, 1024}, {8, 1024}, {12, 498}, {4, 512}, {7, 1024}};
        const auto& f = kRound[round_++ % std::size(kRound)];
        frame_.fill(static_cast<uint8_t>(round_));
        frame_[0] = 'K';
        frame_[1] = f.block;
        write_le16(&frame_[2], f.len);
        write_le16(&frame_[4], kFrameMarker);
        write_le16(&frame_[6], sequence_);
        write_le32(&frame_[frame_magic_offset(f.len)], kFrameMagic);
        frame_size_ = kFramePiece + frame_rest_length(f.len);
        served_ = 0;
    }

    std::array<uint8_t, 2048> frame_{};
    int frame_size_ = 0;
    int served_ = 0;
    uint16_t sequence_ = 0;
    unsigned round_ = 0;
};

class CountingClock final : public Clock {
  public:
    uint32_t tick_ms() override { return now_; }
    void sleep_ms(uint32_t ms) override { now_ += ms; }

  private:
    uint32_t now_ = 0;
};

TEST(ExchangePath, AllocatesNothing) {
    // The counter does see allocations.
    const uint64_t before_probe = test::allocation_count();
    ::operator delete(::operator new(16));
    ASSERT_EQ(test::allocation_count(), before_probe + 1);

    RoundRobinInstrument instrument;
    CountingClock clock;
    auto shared = std::make_unique<SharedInstrument>();
    auto keys = std::make_unique<KeyPosting>();
    auto link = std::make_unique<UsbLink>(instrument, clock, *shared, *keys);
    std::atomic<int32_t> mode{kOffline};
    link->attach(&mode);

    const uint64_t before = test::allocation_count();
    int received = 0;
    for (int i = 0; i < 600; ++i) {
        if (i % 7 == 0) post_key(mode, *keys, static_cast<uint8_t>(i));
        if (link->link_state() == kStateResponseReceived) ++received;
        link->link_step();
    }
    EXPECT_EQ(test::allocation_count(), before);

    EXPECT_EQ(mode, kSynchronised);  // the exchange really ran, every frame accepted
    EXPECT_EQ(received, 200);
    EXPECT_EQ(shared->flags.state_arrived, 1);
}

}  // namespace
}  // namespace glintdeck
