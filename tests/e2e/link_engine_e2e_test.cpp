// The link thread and the refresh engine thread running for real on the steady clock,
// against a scripted instrument: greetings are answered with a "K" frame and the state
// record, polls with "<" frames (samples first, then frames that carry nothing), and a key
// is answered with a new record: a CH1 position knob step moves the CH1 zero level, any
// other key opens the page of its code. This thread posts keys and composites the layers
// the way the window does. Run under ThreadSanitizer it shows the hand-over is race-free.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "display/refresh_engine.h"
#include "link/link_protocol.h"
#include "link/usb_link.h"
#include "link/wire_bytes.h"
#include "tests/support/golden.h"
#include "tests/support/wait_for.h"

namespace glintdeck {
namespace {

using namespace std::chrono_literals;
using Clock_ = std::chrono::steady_clock;

constexpr uint32_t kYellow = 0xFFFF00;  // CH1
constexpr uint32_t kCyan = 0x6FDEFF;    // CH2
constexpr uint8_t kCh1Level = 100;      // drawn on row 91
constexpr uint8_t kCh2Level = 150;      // drawn on row 141
constexpr uint8_t kDisplayPage = 15;
constexpr uint8_t kCh1PositionCentre = 48;  // knob codes 33..63: centre code plus the step
constexpr uint8_t kCh1PositionUp5 = kCh1PositionCentre + 5;

class ScriptedInstrument final : public UsbPipes {
  public:
    int pipe_write(int, const uint8_t* packet, int length, int) override {
        std::lock_guard<std::mutex> hold(lock_);
        packets_.emplace_back();
        std::memcpy(packets_.back().data(), packet, std::min<size_t>(length, kRequestSize));
        answer(packet[0], packet[1], read_le16(packet + 6));
        return length;
    }

    int pipe_read(int, uint8_t* buffer, int length, int) override {
        std::lock_guard<std::mutex> hold(lock_);
        const int n = std::min<int>(length, static_cast<int>(reply_.size()) - served_);
        if (n <= 0) return 0;
        std::memcpy(buffer, reply_.data() + served_, n);
        served_ += n;
        return n;
    }

    std::vector<std::array<uint8_t, kRequestSize>> packets() const {
        std::lock_guard<std::mutex> hold(lock_);
        return packets_;
    }
    int empty_replies() const {
        std::lock_guard<std::mutex> hold(lock_);
        return empty_replies_;
    }

  private:
    void answer(uint8_t command, uint8_t key, uint16_t sequence) {
        if (command == (kGreetCommand ^ kKeyCommandXor) ||
            command == (kPollCommand ^ kKeyCommandXor)) {
            act_on_key(key);
            reply_with_state('K', sequence);
        } else if (command == kGreetCommand) {
            reply_with_state('K', sequence);
        } else if (samples_sent_ < 3) {
            ++samples_sent_;
            std::vector<uint8_t> samples(1024);
            std::memset(samples.data(), kCh1Level, 512);
            std::memset(samples.data() + 512, kCh2Level, 512);
            reply('<', 7, sequence, samples);  // a stopped picture: not redrawn every turn
        } else {
            ++empty_replies_;
            reply('<', 0, sequence, {});
        }
    }

    void act_on_key(uint8_t key) {
        if (key >= kCh1PositionCentre - 15 && key <= kCh1PositionCentre + 15) {
            ch1_position_ = static_cast<uint8_t>(ch1_position_ + key - kCh1PositionCentre);
        } else {
            menu_id_ = key;
        }
    }

    void reply_with_state(uint8_t kind, uint16_t sequence) {
        std::vector<uint8_t> r(kStateRecordSize, 0);
        r[0] = menu_id_;
        r[14] = r[15] = 1;  // both channels on
        write_le16(&r[27], 500);
        write_le16(&r[29], 500);
        r[46] = 50;
        r[57] = 128;
        r[58] = 1;
        write_le16(&r[59], 50);
        r[61] = 128;  // no math trace
        r[62] = ch1_position_;
        r[63] = 127;
        r[64] = r[65] = 5;
        write_le16(&r[66], 500);
        write_le16(&r[68], 500);
        r[73] = r[74] = 1;
        r[80] = 2;  // a fast timebase
        r[82] = r[83] = 117;
        r[84] = 3;
        r[94] = 1;
        reply(kind, 9, sequence, r);
    }

    void reply(uint8_t kind, uint8_t block, uint16_t sequence,
               const std::vector<uint8_t>& payload) {
        const int len = static_cast<int>(payload.size());
        reply_.assign(kFramePiece + frame_rest_length(len), 0);
        reply_[0] = kind;
        reply_[1] = block;
        write_le16(&reply_[2], static_cast<uint16_t>(len));
        write_le16(&reply_[4], kFrameMarker);
        write_le16(&reply_[6], sequence);
        std::copy(payload.begin(), payload.end(), reply_.begin() + kFrameHeaderSize);
        write_le32(&reply_[frame_magic_offset(len)], kFrameMagic);
        served_ = 0;
    }

    mutable std::mutex lock_;  // guards everything below: the link thread calls, the test reads
    std::vector<std::array<uint8_t, kRequestSize>> packets_;
    std::vector<uint8_t> reply_;
    int served_ = 0;
    uint8_t menu_id_ = kDisplayPage;
    uint8_t ch1_position_ = 127;
    int samples_sent_ = 0;
    int empty_replies_ = 0;
};

int pixels_on_row(const test::ScreenPicture& p, int row, uint32_t colour) {
    int n = 0;
    for (int x = 13; x <= 263; ++x) n += p.at(x, row) == colour;
    return n;
}

TEST(LinkAndEngine, MirrorTheInstrumentAndCarryKeysToIt) {
    ScriptedInstrument instrument;
    SteadyClock clock;
    auto shared = std::make_unique<SharedInstrument>();
    auto layers = std::make_unique<LayerStore>();
    KeyPosting keys;
    std::atomic<int32_t> link_mode{kOffline};
    RefreshEngine engine(*shared, *layers, clock);
    UsbLink link(instrument, clock, *shared, keys);

    engine.start();
    const auto started = Clock_::now();
    link.start(&link_mode);
    ASSERT_TRUE(wait_for([&] { return link_mode.load() == kSynchronised; }, 1000ms));
    EXPECT_LT(Clock_::now() - started, 1000ms);

    // Samples, then frames that carry nothing: the picture settles.
    ASSERT_TRUE(wait_for([&] { return instrument.empty_replies() >= 2; }, 3000ms));
    uint32_t settled = 0;
    ASSERT_TRUE(wait_for(
        [&] {
            settled = layers->change_count.load();
            std::this_thread::sleep_for(150ms);
            return layers->change_count.load() == settled;
        },
        5000ms));

    const test::ScreenPicture before = test::composite_screen(*layers);
    EXPECT_GT(pixels_on_row(before, kCh1Level - 9, kYellow), 200);
    EXPECT_GT(pixels_on_row(before, kCh2Level - 9, kCyan), 200);

    // A key reaches the wire XORed in the next packet, and only in that one.
    const size_t sent_before_key = instrument.packets().size();
    post_key(link_mode, keys, kCh1PositionUp5);
    ASSERT_TRUE(
        wait_for([&] { return instrument.packets().size() >= sent_before_key + 4; }, 2000ms));
    const auto packets = instrument.packets();
    std::vector<size_t> keyed;
    for (size_t i = sent_before_key; i < packets.size(); ++i)
        if (packets[i][0] == (kPollCommand ^ kKeyCommandXor)) keyed.push_back(i);
    ASSERT_EQ(keyed.size(), 1u);
    // The packet being built while the key was posted may have missed it.
    EXPECT_LE(keyed[0], sent_before_key + 1);
    EXPECT_EQ(packets[keyed[0]][1], kCh1PositionUp5);

    // The record it brought back moves change_count and the CH1 zero-level marker.
    ASSERT_TRUE(wait_for([&] { return layers->change_count.load() != settled; }, 2000ms));
    {
        MutexLock hold(shared->lock);
        EXPECT_EQ(shared->data.state.ch1_position, 132);
    }
    ASSERT_TRUE(
        wait_for([&] { return test::composite_screen(*layers).pixels != before.pixels; }, 2000ms));
    {
        MutexLock hold(layers->screen_lock);
        for (uint8_t layer : {1, 6, 10, 11, 12})
            EXPECT_EQ(layers->committed[layer], 1) << int(layer);
    }

    const auto stopping = Clock_::now();
    link.stop();
    engine.stop();
    EXPECT_LT(Clock_::now() - stopping, 1500ms);  // each thread ends after its current step
    EXPECT_EQ(link_mode.load(), kSynchronised);
}

}  // namespace
}  // namespace glintdeck
