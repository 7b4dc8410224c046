// Reading and validating one response frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "link/wire_bytes.h"
#include "link_fixture.h"

namespace glintdeck::test {
namespace {

constexpr int kAll = ScriptedPipes::kAll;

// Calls receive_response() directly, without the state machine, so each test sees the result code,
// the returned size and the exact read calls.
class ReceiveResponse : public LinkFixture {
  protected:
    // Runs before each test. If the request fails, its fatal assertion keeps the test body from
    // running.
    void SetUp() override { send_one_request(); }  // frames must echo sequence 1

    // The limit goes in and the result comes out through the same member: the payload length for
    // an accepted frame, 0 for any other outcome.
    int receive(int limit = kRxLimit) {
        size_limit = limit;
        return link.receive_response(size_limit);
    }

    std::vector<int> read_lengths() const {
        std::vector<int> lengths;
        for (const PipeCall& c : pipes.reads()) lengths.push_back(c.length);
        return lengths;
    }

    int size_limit = 0;
};

// --- the first 128-byte read ---------------------------------------------------------

struct FirstReadCase {
    const char* name;
    int got;
    uint32_t took_ms;
    int expected;
};

class FirstRead : public ReceiveResponse, public ::testing::WithParamInterface<FirstReadCase> {};

// An incomplete first piece means that nothing is answering if it came back within 665 ms, and a
// timeout from 666 ms on. The number of bytes does not matter: 0 and 127 are judged alike.
TEST_P(FirstRead, ShortReadIsJudgedByItsDuration) {
    pipes.on_read(GetParam().got, GetParam().took_ms, pattern(128));
    EXPECT_EQ(receive(), GetParam().expected);
    EXPECT_EQ(size_limit, 0);
    ASSERT_EQ(pipes.reads().size(), 1u);  // nothing more is read after a failed first piece
    EXPECT_EQ(pipes.reads()[0].pipe, kReadPipe);
    EXPECT_EQ(pipes.reads()[0].length, 128);
    EXPECT_EQ(pipes.reads()[0].timeout_ms, 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstRead,
    ::testing::Values(FirstReadCase{"NothingAtOnce", 0, 0, kStateNotAnswering},
                      FirstReadCase{"ShortJustUnderTheLimit", 127, 665, kStateNotAnswering},
                      FirstReadCase{"ShortAtTheLimit", 127, 666, kStateResponseTimedOut},
                      FirstReadCase{"NothingAfterTheTimeout", 0, 1000, kStateResponseTimedOut}),
    [](const auto& info) { return info.param.name; });

// The read starts 256 ms before the 32-bit tick wraps and ends at tick 744. Unsigned subtraction
// still gives 1000 ms, well above 666; comparing the raw ticks would call the read fast.
TEST(FirstReadAcrossTickWrap, SlowReadIsStillSlow) {
    FakeClock clock{0xFFFFFF00u};  // the tick wraps during the read
    ScriptedPipes pipes{clock};
    SharedInstrument shared;
    KeyPosting keys;
    UsbLink link{pipes, clock, shared, keys};
    pipes.on_read(0, 1000);
    int limit = kRxLimit;
    EXPECT_EQ(link.receive_response(limit), kStateResponseTimedOut);
}

// --- frame lengths -------------------------------------------------------------------

struct LengthCase {
    int len;
    int expected;
    std::vector<int> reads;  // lengths of the read calls, the first piece included
};

class FrameLength : public ReceiveResponse, public ::testing::WithParamInterface<LengthCase> {};

// Covers both how many bytes are requested for a length and whether the magic lies within them.
TEST_P(FrameLength, ReadsThePiecesOfTheFrameAndChecksItsMagic) {
    const int len = GetParam().len;
    // A magic word left in the buffer by an earlier frame where this frame's should be:
    // a frame whose magic lies beyond the bytes read must not be judged on it.
    const int magic_at = frame_magic_offset(len);
    // The guard keeps the planted word inside the buffer for lengths that would place it past the
    // end.
    if (magic_at + 4 <= UsbLink::kRxBufferSize)
        write_le32(link.rx_buffer() + magic_at, kFrameMagic);

    const auto payload = pattern(len);
    FrameFields fields;
    fields.len = static_cast<uint16_t>(len);
    pipes.serve_frame(build_frame(fields, payload));

    EXPECT_EQ(receive(), GetParam().expected);
    EXPECT_EQ(read_lengths(), GetParam().reads);
    if (GetParam().expected == kStateResponseReceived) {
        EXPECT_EQ(size_limit, len);
        // The payload follows the 8-byte header, and both pieces must join without a gap.
        EXPECT_TRUE(std::equal(payload.begin(), payload.end(), link.rx_buffer() + 8));
    } else {
        EXPECT_EQ(size_limit, 0);
    }
}

// The bytes read in total are 8 + len rounded up to a multiple of 128; the 4 magic bytes are not
// counted. For 249 that is 257, rounded to 384, so 256 remain after the first piece. For 245 it is
// 253, rounded to 256, but the magic occupies bytes 253 to 256 and its last byte is missed. 8180
// just passes, as 12 + 8180 equals the limit of 8192.
INSTANTIATE_TEST_SUITE_P(
    Lengths, FrameLength,
    ::testing::Values(
        LengthCase{0, kStateResponseReceived, {128}},
        LengthCase{96, kStateResponseReceived, {128}},   // magic at 104
        LengthCase{116, kStateResponseReceived, {128}},  // 12 + len = 128: one piece
        // 8 + len leaves 125..127 or 0 mod 128: the magic lies beyond the bytes read.
        LengthCase{117, kStateBadResponse, {128}}, LengthCase{119, kStateBadResponse, {128}},
        LengthCase{120, kStateBadResponse, {128}},
        LengthCase{121, kStateResponseReceived, {128, 128}},
        LengthCase{244, kStateResponseReceived, {128, 128}},  // magic in the last 4 bytes
        LengthCase{245, kStateBadResponse, {128, 128}},
        LengthCase{248, kStateBadResponse, {128, 128}},
        LengthCase{249, kStateResponseReceived, {128, 256}},
        LengthCase{498, kStateResponseReceived, {128, 384}},    // stored waveform
        LengthCase{512, kStateResponseReceived, {128, 512}},    // one channel
        LengthCase{1024, kStateResponseReceived, {128, 1024}},  // magic at 1032
        LengthCase{8180, kStateResponseReceived, {128, 8064}},  // largest the limit admits
        // 12 + len above the limit: rejected, the pipe drained with one 8192-byte read.
        LengthCase{8181, kStateBadResponse, {128, 8192}},
        LengthCase{65535, kStateBadResponse, {128, 8192}}),
    [](const auto& info) { return "len" + std::to_string(info.param.len); });

// --- rejected frames -----------------------------------------------------------------

TEST_F(ReceiveResponse, WrongMarkerDrainsSizeLimitBytesBehindTheFirstPiece) {
    // The drain offers only 300 of the 8192 bytes, and at once, yet the result stays a rejection:
    // a short drain is not taken for a fast failure.
    FrameFields fields;
    fields.marker = 0x010B;
    const auto frame = build_frame(fields);
    pipes.on_read(kAll, 0, {frame.begin(), frame.begin() + 128});
    pipes.on_read(kAll, 0, pattern(300, 5));

    EXPECT_EQ(receive(), kStateBadResponse);
    EXPECT_EQ(size_limit, 0);
    EXPECT_EQ(read_lengths(), (std::vector<int>{128, 8192}));
    EXPECT_EQ(0, std::memcmp(link.rx_buffer(), frame.data(), 128));  // first piece kept
    EXPECT_EQ(0, std::memcmp(link.rx_buffer() + 128, pattern(300, 5).data(), 300));
}

// One byte over the limit is enough for a rejection, and the drain then asks for the caller's 200
// bytes rather than the default 8192.
TEST_F(ReceiveResponse, LengthAboveTheCallersLimitDrainsThatLimit) {
    FrameFields fields;
    fields.len = 189;  // 12 + 189 = 201
    pipes.serve_frame(build_frame(fields));
    EXPECT_EQ(receive(200), kStateBadResponse);
    EXPECT_EQ(read_lengths(), (std::vector<int>{128, 200}));
}

TEST_F(ReceiveResponse, LimitBeyondTheBufferIsHeldToTheBuffer) {
    // A caller's limit larger than the buffer would let a long frame overrun it.
    FrameFields fields;
    // 12 + 9000 = 9012 fits the caller's limit but not the 8192 it is reduced to, so the frame is
    // rejected and the drain is held to 8192 as well.
    fields.len = 9000;
    pipes.serve_frame(build_frame(fields));
    EXPECT_EQ(receive(100000), kStateBadResponse);
    EXPECT_EQ(read_lengths(), (std::vector<int>{128, 8192}));
}

struct RestCase {
    const char* name;
    int got;
    uint32_t took_ms;
    int expected;
};

class RestRead : public ReceiveResponse, public ::testing::WithParamInterface<RestCase> {};

// The first piece arrives whole, so only the second is short. The 666 ms boundary is the same as
// for the first piece, but a slow short rest is a bad response, not a timeout, since part of a
// frame did arrive.
TEST_P(RestRead, ShortRestIsAFastFailureOrARejection) {
    FrameFields fields;
    fields.len = 1024;
    const auto frame = build_frame(fields, pattern(1024));
    pipes.on_read(kAll, 0, {frame.begin(), frame.begin() + 128});
    pipes.on_read(GetParam().got, GetParam().took_ms, {frame.begin() + 128, frame.end()});
    EXPECT_EQ(receive(), GetParam().expected);
    EXPECT_EQ(size_limit, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestRead,
    ::testing::Values(RestCase{"ShortAtOnce", 512, 0, kStateNotAnswering},
                      RestCase{"ShortJustUnderTheLimit", 1023, 665, kStateNotAnswering},
                      RestCase{"ShortAtTheLimit", 1023, 666, kStateBadResponse},
                      RestCase{"NothingAfterTheTimeout", 0, 1000, kStateBadResponse}),
    [](const auto& info) { return info.param.name; });

struct HeaderCase {
    const char* name;
    uint32_t magic;
    uint16_t sequence;
    int expected;
};

class FrameHeader : public ReceiveResponse, public ::testing::WithParamInterface<HeaderCase> {};

// A frame that fails both checks must come back as bad, not stale; the last case has both faults
// to fix that order.
TEST_P(FrameHeader, MagicIsCheckedBeforeTheSequence) {
    FrameFields fields;
    fields.len = 512;
    fields.magic = GetParam().magic;
    fields.sequence = GetParam().sequence;
    pipes.serve_frame(build_frame(fields));
    EXPECT_EQ(receive(), GetParam().expected);
    EXPECT_EQ(size_limit, GetParam().expected == kStateResponseReceived ? 512 : 0);
}

// The current sequence is 1. Both 0 and 2 are stale, so the check is for equality and not for age.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameHeader,
    ::testing::Values(HeaderCase{"Valid", kFrameMagic, 1, kStateResponseReceived},
                      HeaderCase{"MagicOffByOne", kFrameMagic - 1, 1, kStateBadResponse},
                      HeaderCase{"MagicBigEndian", 0xA55AAA55, 1, kStateBadResponse},
                      HeaderCase{"OlderSequence", kFrameMagic, 0, kStateStaleResponse},
                      HeaderCase{"NewerSequence", kFrameMagic, 2, kStateStaleResponse},
                      HeaderCase{"StaleAndWrongMagic", 0, 0, kStateBadResponse}),
    [](const auto& info) { return info.param.name; });

// The failed write does not make sequence 2 current, so an answer carrying 2 is stale and one
// carrying 1 is still accepted. The second receive also shows that a stale frame does not block
// the next one.
TEST_F(ReceiveResponse, SequenceMustEchoTheLastPacketWrittenCompletely) {
    pipes.on_write(0, 0);  // sequence 2 is not written
    ASSERT_EQ(link.send_request(kPollCommand), kStateNotAnswering);
    FrameFields fields;
    fields.sequence = 2;
    pipes.serve_frame(build_frame(fields));
    EXPECT_EQ(receive(), kStateStaleResponse);
    fields.sequence = 1;
    pipes.serve_frame(build_frame(fields));
    EXPECT_EQ(receive(), kStateResponseReceived);
}

// --- timed_read ----------------------------------------------------------------------

TEST_F(LinkFixture, TimedReadReportsLengthFastFailureOrTimeout) {
    uint8_t buffer[64];
    pipes.on_read(kAll, 900);
    pipes.on_read(63, 665);
    pipes.on_read(0, 666);
    EXPECT_EQ(link.timed_read(buffer, 64), 64);
    EXPECT_EQ(link.timed_read(buffer, 64), -1);
    EXPECT_EQ(link.timed_read(buffer, 64), 0);
    for (const PipeCall& c : pipes.reads()) {
        EXPECT_EQ(c.pipe, kReadPipe);
        EXPECT_EQ(c.length, 64);
        EXPECT_EQ(c.timeout_ms, 1000);
    }
}

}  // namespace
}  // namespace glintdeck::test
