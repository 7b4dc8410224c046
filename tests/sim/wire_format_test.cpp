/*
 * Checks the byte layout of both directions of the protocol: which request packets are accepted
 * and how a key rides on them, and where a written frame puts its header, magic and padding. The
 * frame cases hold write_frame's bytes and the size and offset helpers to the same expected
 * numbers, so the two cannot drift apart.
 */
#include "sim/wire_format.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/sim/sim_wire.h"
#include "tests/support/param_name.h"

namespace glintdeck::sim {
namespace {

TEST(RequestCheck, AcceptsOnlyWellFormedPackets) {
    auto good = test::request_packet(0x5A, 7, 300);
    const Request r = parse_request(good.data(), 128);
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.command, kPoll);
    EXPECT_TRUE(r.carries_key);
    EXPECT_EQ(r.key_code, 7);
    EXPECT_EQ(r.sequence, 300);

    EXPECT_FALSE(parse_request(good.data(), 127).valid);
    auto bad_marker = good;
    bad_marker[4] = 0x0B;
    EXPECT_FALSE(parse_request(bad_marker.data(), 128).valid);
    auto bad_magic = good;
    // Byte 11 is the top byte of the little-endian magic, 0x55 in a good packet; one wrong byte is
    // enough to refuse it.
    bad_magic[11] = 0x56;
    EXPECT_FALSE(parse_request(bad_magic.data(), 128).valid);
    EXPECT_FALSE(parse_request(nullptr, 128).valid);
}

TEST(RequestCheck, KeyRidesOnlyOnXoredCommands) {
    auto plain = test::request_packet(kGreeting, 5, 1);
    EXPECT_FALSE(parse_request(plain.data(), 128).carries_key);
    auto keyed = test::request_packet(kGreeting ^ kKeyFlag, 5, 1);
    const Request r = parse_request(keyed.data(), 128);
    EXPECT_TRUE(r.carries_key);
    EXPECT_EQ(r.command, kGreeting);
}

struct LayoutCase {
    int length;
    int magic_at;
    int total;
};

class FrameLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(FrameLayout, MagicAndPaddingWhereTheLinkLooks) {
    const LayoutCase c = GetParam();
    std::vector<uint8_t> payload(static_cast<size_t>(c.length), 0x33);
    // Filled with 0xEE so that padding bytes write_frame left untouched would show.
    std::vector<uint8_t> out(2048, 0xEE);
    const int total = write_frame(out.data(), 2048, kKindData, 6, payload.data(), c.length, 0xBEEF);
    EXPECT_EQ(total, c.total);
    EXPECT_EQ(frame_total_size(c.length), c.total);
    EXPECT_EQ(frame_magic_offset(c.length), c.magic_at);
    EXPECT_EQ(read_le32(out.data() + c.magic_at), kFrameMagic);
    EXPECT_EQ(read_le16(out.data() + 2), c.length);
    EXPECT_EQ(read_le16(out.data() + 4), kFrameMarker);
    EXPECT_EQ(read_le16(out.data() + 6), 0xBEEF);
    EXPECT_EQ(out[8 + c.length - 1], 0x33);
    EXPECT_EQ(out[c.total - 1], c.magic_at + 4 == c.total ? 0x55 : 0x00);  // padded, not stale
}

// For 498 the header and payload end at 506 and the magic moves up to the next multiple of 4, 508;
// 508 + 4 = 512 needs no padding. For 96 the magic ends at 108, padded to 128.
INSTANTIATE_TEST_SUITE_P(Blocks, FrameLayout,
                         ::testing::Values(LayoutCase{96, 104, 128}, LayoutCase{512, 520, 640},
                                           LayoutCase{498, 508, 512}, LayoutCase{1024, 1032, 1152}),
                         [](const auto& info) {
                             return test::param_name("length", info.param.length);
                         });

TEST(FrameLayoutLimits, RefusesWhatDoesNotFit) {
    uint8_t payload[1024] = {};
    uint8_t out[1024];
    // 1024 payload bytes need a frame of 1152, more than the 1024 of out.
    EXPECT_EQ(write_frame(out, 1024, kKindData, 6, payload, 1024, 1), 0);
    EXPECT_EQ(write_frame(out, 1024, kKindData, 6, payload, -1, 1), 0);
}

}  // namespace
}  // namespace glintdeck::sim
