// Acting on an accepted frame: link mode, stores and engine flags.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "link/dispatch_block.h"
#include "link_fixture.h"
#include "tests/support/param_name.h"

namespace glintdeck::test {
namespace {

// No zero bytes, so every byte a block writes shows up in a count of non-zero bytes.
std::vector<uint8_t> nonzero_payload(int size = 1024) {
    // The bytes run 1 to 255 and start over, so byte 254 is 255 and byte 255 is 1 again. As 255
    // does not divide 512, the two halves of a 1024-byte payload differ: byte 0 is 1 and byte 512
    // is 3, so a two-channel block with its halves swapped fails the comparison.
    std::vector<uint8_t> p(size);
    for (int i = 0; i < size; ++i) p[i] = static_cast<uint8_t>(i % 255 + 1);
    return p;
}

// Counts over the five sample stores together. The stored waveforms are two-dimensional, so the
// count starts at their first byte and sizeof spans all their rows. The total equals the bytes
// written as long as the stores began at zero and the payload holds no zero.
int nonzero_store_bytes(const InstrumentData& d) {
    auto count = [](const uint8_t* p, size_t n) {
        return static_cast<int>(std::count_if(p, p + n, [](uint8_t b) { return b != 0; }));
    };
    return count(d.ch1_samples, sizeof d.ch1_samples) + count(d.ch2_samples, sizeof d.ch2_samples) +
           count(d.spectrum_input, sizeof d.spectrum_input) +
           count(&d.stored_ch1[0][0], sizeof d.stored_ch1) +
           count(&d.stored_ch2[0][0], sizeof d.stored_ch2);
}

class Dispatch : public LinkFixture {
  protected:
    // Called just before the step under test, so that a flag found at 1 was raised by that step.
    // The view flags are left alone, as their starting values are part of what ViewFlags checks.
    void lower_flags() {
        shared.flags.new_data = 0;
        shared.flags.full_redraw = 0;
        shared.flags.new_waveform = 0;
        shared.flags.state_arrived = 0;
    }
    const InstrumentData& data() const { return shared.data; }
};

// --- blocks and their stores ---------------------------------------------------------

struct Copy {
    // A function instead of an address, because the parameter tables are built without a fixture;
    // the test applies it to its own InstrumentData.
    const uint8_t* (*store)(const InstrumentData&);
    int size;
    // Where this copy starts in the payload: for block 6, 0 for CH1 and 512 for CH2.
    int payload_offset;
};

struct BlockCase {
    int block;
    std::vector<Copy> copies;
    bool new_waveform;
};

const uint8_t* ch1(const InstrumentData& d) {
    return d.ch1_samples;
}
const uint8_t* ch2(const InstrumentData& d) {
    return d.ch2_samples;
}
const uint8_t* spectrum(const InstrumentData& d) {
    return d.spectrum_input;
}
// Blocks 10 to 19 map to rows 0 to 9 of stored_ch1 and blocks 20 to 29 to those of stored_ch2; the
// first and last row of each are tested.
const uint8_t* stored_ch1_0(const InstrumentData& d) {
    return d.stored_ch1[0];
}
const uint8_t* stored_ch1_9(const InstrumentData& d) {
    return d.stored_ch1[9];
}
const uint8_t* stored_ch2_0(const InstrumentData& d) {
    return d.stored_ch2[0];
}
const uint8_t* stored_ch2_9(const InstrumentData& d) {
    return d.stored_ch2[9];
}

class BlockStore : public Dispatch, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockStore, CopiesItsFixedSizeIntoItsStoreOnly) {
    // The default 1024 bytes are as much as the largest blocks here take: 6 and 7 with twice 512,
    // and 8 with 1024. A shorter payload would be read past its end.
    const auto payload = nonzero_payload();
    lower_flags();
    dispatch_block(shared, static_cast<uint8_t>(GetParam().block), payload.data());

    // The comparisons show that each store got its bytes, and the sum shows that no other did:
    // block 6 must leave exactly 512 + 512 = 1024 non-zero bytes.
    int expected_bytes = 0;
    for (const Copy& c : GetParam().copies) {
        EXPECT_EQ(0, std::memcmp(c.store(data()), payload.data() + c.payload_offset, c.size));
        expected_bytes += c.size;
    }
    EXPECT_EQ(nonzero_store_bytes(data()), expected_bytes);  // nothing written elsewhere
    EXPECT_EQ(shared.flags.new_data, 1);
    EXPECT_EQ(shared.flags.full_redraw, 1);
    EXPECT_EQ(shared.flags.new_waveform, GetParam().new_waveform ? 1 : 0);
    EXPECT_EQ(shared.flags.state_arrived, 0);
}

// Live samples and the spectrum input raise new_waveform; stored waveforms do not, though they ask
// for a redraw like the rest.
INSTANTIATE_TEST_SUITE_P(Blocks, BlockStore,
                         ::testing::Values(BlockCase{4, {{ch1, 512, 0}}, true},
                                           BlockCase{5, {{ch2, 512, 0}}, true},
                                           BlockCase{6, {{ch1, 512, 0}, {ch2, 512, 512}}, true},
                                           BlockCase{7, {{ch1, 512, 0}, {ch2, 512, 512}}, true},
                                           BlockCase{8, {{spectrum, 1024, 0}}, true},
                                           BlockCase{10, {{stored_ch1_0, 498, 0}}, false},
                                           BlockCase{19, {{stored_ch1_9, 498, 0}}, false},
                                           BlockCase{20, {{stored_ch2_0, 498, 0}}, false},
                                           BlockCase{29, {{stored_ch2_9, 498, 0}}, false}),
                         [](const auto& info) {
                             return "block" + std::to_string(info.param.block);
                         });

TEST_F(Dispatch, StateRecordIsDecodedAndAnnounced) {
    std::vector<uint8_t> record(96, 0);
    record[0] = 21;      // menu_id
    // 200 is above 127, so a decoder that took this byte as signed would give -56.
    record[27] = 0xC8;   // ch1_sensitivity 200
    record[47 + 2] = 4;  // meas_type[2]
    lower_flags();
    dispatch_block(shared, 9, record.data());
    EXPECT_EQ(data().state.menu_id, 21);
    EXPECT_EQ(data().state.ch1_sensitivity, 200);
    // Of the five measurement types the record sets just the one at index 2, so that entry alone
    // is marked as changed.
    EXPECT_EQ(data().meas_changed, (MeasChanged{{0, 0, 1, 0, 0}}));
    EXPECT_EQ(nonzero_store_bytes(data()), 0);
    EXPECT_EQ(shared.flags.state_arrived, 1);
    EXPECT_EQ(shared.flags.new_waveform, 0);
    EXPECT_EQ(shared.flags.new_data, 1);
    EXPECT_EQ(shared.flags.full_redraw, 1);
}

// --- view flags ----------------------------------------------------------------------

struct ViewCase {
    std::vector<uint8_t> blocks;
    // Expected values after the whole sequence, not after each block.
    uint8_t ch1, ch2, fft;
};

class ViewFlags : public Dispatch, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ViewFlags, ReadOneOnlyForSamplesFollowedByAStateRecord) {
    const auto payload = nonzero_payload();
    // Block 9 decodes the same payload as a state record; its contents do not matter here, only
    // the order of the blocks.
    for (uint8_t block : GetParam().blocks) dispatch_block(shared, block, payload.data());
    EXPECT_EQ(shared.flags.ch1_view_flag, GetParam().ch1);
    EXPECT_EQ(shared.flags.ch2_view_flag, GetParam().ch2);
    EXPECT_EQ(shared.flags.fft_view_flag, GetParam().fft);
}

// Blocks 4, 5, 6 and 8 bring the flags of what they carry to 0, and a state record then sets the
// lowest bit: 0 becomes 1, 0xF0 becomes 0xF1, and a second record changes nothing. Block 7 turns
// both channel flags from 1 to 0xF1 but leaves the spectrum's at 1, and stored waveforms touch
// none.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ViewFlags,
    ::testing::Values(ViewCase{{}, 0xF0, 0xF0, 0xF0}, ViewCase{{9}, 0xF1, 0xF1, 0xF1},
                      ViewCase{{4}, 0, 0xF0, 0xF0}, ViewCase{{4, 9}, 1, 0xF1, 0xF1},
                      ViewCase{{5, 9, 9}, 0xF1, 1, 0xF1}, ViewCase{{6, 9}, 1, 1, 0xF1},
                      ViewCase{{6, 9, 7}, 0xF1, 0xF1, 0xF1},
                      ViewCase{{6, 9, 7, 9}, 0xF1, 0xF1, 0xF1}, ViewCase{{7, 6}, 0, 0, 0xF0},
                      ViewCase{{8, 9}, 0xF1, 0xF1, 1}, ViewCase{{8, 9, 7}, 0xF1, 0xF1, 1},
                      ViewCase{{6, 10, 20, 9}, 1, 1, 0xF1}),
    [](const auto& info) {
        // Test names must be unique and made of letters, digits and underscores: {4, 9} gives
        // blocks_4_9, and the empty sequence plain blocks.
        std::string name = "blocks";
        for (const uint8_t block : info.param.blocks) name += "_" + std::to_string(block);
        return name;
    });

TEST_F(Dispatch, OnlySampleBlocksAreCountedAsSamples) {
    const auto payload = nonzero_payload();
    for (uint8_t block : {9, 10, 20, 3, 30}) dispatch_block(shared, block, payload.data());
    EXPECT_EQ(shared.sample_blocks.load(), 0u);
    for (uint8_t block : {4, 5, 6, 7, 8}) dispatch_block(shared, block, payload.data());
    // Counted per block, not per channel: block 6 fills two stores and still adds one.
    EXPECT_EQ(shared.sample_blocks.load(), 5u);
}

// --- handle_response -----------------------------------------------------------------

struct KindCase {
    const char* name;
    uint8_t kind;
    int32_t mode_before;
    int32_t mode_after;
    // What handle_response returns: 1 in the rows that end in mode 2, 0 in those that end in mode
    // 1.
    int result;
    bool stored;
};

class HandleResponse : public Dispatch, public ::testing::WithParamInterface<KindCase> {};

TEST_P(HandleResponse, KindAndLinkModeDecideWhatIsStoredAndWhatIsSentNext) {
    const auto payload = nonzero_payload(512);
    // The frame is laid straight into the receive buffer, without the pipes: kind at byte 0, block
    // at byte 1, payload from byte 8.
    link.rx_buffer()[0] = GetParam().kind;
    link.rx_buffer()[1] = 4;
    std::memcpy(link.rx_buffer() + 8, payload.data(), payload.size());
    mode = GetParam().mode_before;
    lower_flags();

    EXPECT_EQ(link.handle_response(), GetParam().result);
    EXPECT_EQ(mode, GetParam().mode_after);
    // The payload has no zero byte, so a CH1 store still at zero cannot pass for a stored one.
    const bool stored = std::memcmp(data().ch1_samples, payload.data(), 512) == 0;
    EXPECT_EQ(stored, GetParam().stored);
    EXPECT_EQ(shared.flags.new_data, GetParam().stored ? 1 : 0);
}

// 'K' is stored in any mode and synchronises the link. '<' is stored only once synchronised;
// before that it just leaves the link in mode 1. Other kinds store nothing, yet do not end
// synchronisation.
INSTANTIATE_TEST_SUITE_P(Kinds, HandleResponse,
                         ::testing::Values(KindCase{"K_Offline", 'K', 0, 2, 1, true},
                                           KindCase{"K_Online", 'K', 1, 2, 1, true},
                                           KindCase{"K_Synchronised", 'K', 2, 2, 1, true},
                                           KindCase{"Data_Offline", '<', 0, 1, 0, false},
                                           KindCase{"Data_Online", '<', 1, 1, 0, false},
                                           KindCase{"Data_Synchronised", '<', 2, 2, 1, true},
                                           KindCase{"Other_Offline", 'k', 0, 1, 0, false},
                                           KindCase{"Other_Online", 0x00, 1, 1, 0, false},
                                           KindCase{"Other_Synchronised", 0xFF, 2, 2, 1, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Dispatch, BlocksOutsideTheDataRangeStoreNothingButAskForARedraw) {
    // 3 and 30 lie just outside the data blocks 4 to 29; 0 and 255 are the ends of the byte's
    // range.
    for (uint8_t block : {0, 3, 30, 255}) {
        for (uint8_t kind : {'K', '<'}) {
            link.rx_buffer()[0] = kind;
            link.rx_buffer()[1] = block;
            std::memset(link.rx_buffer() + 8, 0x5A, 1024);
            // Set for each round, because '<' is acted on only when synchronised.
            mode = kSynchronised;
            lower_flags();
            EXPECT_EQ(link.handle_response(), kStatePoll);
            EXPECT_EQ(mode, kSynchronised);
            EXPECT_EQ(nonzero_store_bytes(data()), 0) << int(block);
            EXPECT_EQ(data().state, StateRecord{});
            EXPECT_EQ(shared.flags.new_data, 1);
            EXPECT_EQ(shared.flags.full_redraw, 1);
            EXPECT_EQ(shared.flags.new_waveform, 0);
            EXPECT_EQ(shared.flags.state_arrived, 0);
        }
    }
}

TEST_F(Dispatch, ShortPayloadBringsAlongWhatTheBufferHeldBefore) {
    send_one_request();
    // The long frame has to come first: it fills the buffer that the short one then overwrites
    // only at its start. Block 4 still copies its fixed 512 bytes, whatever length the frame
    // gives.
    FrameFields long_frame{'K', 6, 1024, kFrameMarker, 1, kFrameMagic};
    pipes.serve_frame(build_frame(long_frame, nonzero_payload()));
    FrameFields short_frame{'K', 4, 10, kFrameMarker, 1, kFrameMagic};
    const std::vector<uint8_t> ten(10, 0xEE);
    pipes.serve_frame(build_frame(short_frame, ten));

    for (int frame = 0; frame < 2; ++frame) {
        // Declared inside the loop so that each frame starts from the full limit.
        int limit = kRxLimit;
        ASSERT_EQ(link.receive_response(limit), kStateResponseReceived);
        ASSERT_EQ(link.handle_response(), kStatePoll);
    }
    // First 10 bytes new; then the magic and padding of the short frame; beyond its first
    // piece the bytes of the long frame.
    const auto old = nonzero_payload();
    EXPECT_EQ(0, std::memcmp(data().ch1_samples, ten.data(), 10));
    // Payload byte 120 is buffer byte 128, after the 8 header bytes. Bytes 10 to 119 are left
    // unchecked, and the 392 from there on must be the long frame's.
    EXPECT_EQ(0, std::memcmp(data().ch1_samples + 120, old.data() + 120, 512 - 120));
}

}  // namespace
}  // namespace glintdeck::test
