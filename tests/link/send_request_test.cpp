// The request packet, keys on the wire, and the sequence.

#include <gtest/gtest.h>

#include <vector>

#include "link/wire_bytes.h"
#include "link_fixture.h"

namespace glintdeck::test {
namespace {

constexpr int kAll = ScriptedPipes::kAll;

// Packets are checked through the bytes handed to the scripted pipes, so a test can read a packet
// even when its write failed. Keys get into a packet in two steps: post_key queues the code, and a
// later send_request takes it.
class SendRequest : public LinkFixture {
  protected:
    // Sends one request with the given write result and returns its packet.
    std::vector<uint8_t> send(uint8_t command, int written = kAll, uint32_t took_ms = 0,
                              int expected = kStateSent) {
        // The result has to be scripted before the request, because the request performs the
        // write. The bytes returned belong to the newest recorded write.
        pipes.on_write(written, took_ms);
        EXPECT_EQ(link.send_request(command), expected);
        return pipes.writes().back().bytes;
    }
};

TEST_F(SendRequest, PacketLayout) {
    mode = kOnline;
    post_key(mode, keys, 9);
    pipes.on_write(kAll);
    ASSERT_EQ(link.send_request(kGreetCommand), kStateSent);
    const PipeCall call = pipes.writes().at(0);
    EXPECT_EQ(call.pipe, kWritePipe);
    EXPECT_EQ(call.length, 128);
    EXPECT_EQ(call.timeout_ms, 1000);
    // Comparing all 128 bytes with a zeroed packet also checks that the positions not set below,
    // such as 2, 3 and 7, go out as zero.
    std::vector<uint8_t> expected(128, 0);
    expected[0] = 0x69;  // 0xE1 ^ 0x88: the key is to act
    expected[1] = 9;
    expected[4] = 0x0A;
    expected[5] = 0x01;
    expected[6] = 0x01;  // the first packet carries sequence 1
    expected[8] = 0xA5;
    expected[9] = 0x5A;
    expected[10] = 0xAA;
    expected[11] = 0x55;
    EXPECT_EQ(call.bytes, expected);
}

struct WriteCase {
    const char* name;
    int written;
    uint32_t took_ms;
    int expected;
    bool key_resent;  // the following packet carries the key again
};

class WriteResult : public SendRequest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteResult, DecidesTheStateAndTheFateOfAPendingKey) {
    mode = kOnline;
    post_key(mode, keys, 13);
    const auto first =
        send(kPollCommand, GetParam().written, GetParam().took_ms, GetParam().expected);
    EXPECT_EQ(first[0], kPollCommand ^ kKeyCommandXor);
    // The number is used up whatever the write did. last_sent_sequence follows only after a
    // success and otherwise keeps its start value 0.
    EXPECT_EQ(link.sequence(), 1);
    EXPECT_EQ(link.last_sent_sequence(), GetParam().expected == kStateSent ? 1 : 0);

    // This write succeeds, so its command byte shows what the previous result did to key 13:
    // flagged again after a timeout, unflagged after a success or a fast failure.
    const auto next = send(kPollCommand);
    EXPECT_EQ(next[0], GetParam().key_resent ? (kPollCommand ^ kKeyCommandXor) : kPollCommand);
    EXPECT_EQ(next[1], 13);  // the last code goes out in every packet
    // The number of a failed packet is not reused: the second packet carries 2 whether or not the
    // first one went out.
    EXPECT_EQ(read_le16(next.data() + 6), 2);
}

// A complete write is a success even after 900 ms. For an incomplete one, none or 127 of 128
// bytes, the elapsed time decides: up to 665 ms the instrument is not answering and the key is
// dropped, from 666 ms the send has timed out and the key is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteResult,
    ::testing::Values(WriteCase{"Written", kAll, 900, kStateSent, false},
                      WriteCase{"NothingAtOnce", 0, 0, kStateNotAnswering, false},
                      WriteCase{"ShortJustUnderTheLimit", 127, 665, kStateNotAnswering, false},
                      WriteCase{"ShortAtTheLimit", 127, 666, kStateSendTimedOut, true},
                      WriteCase{"TimedOut", 0, 1000, kStateSendTimedOut, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(SendRequest, WriteTimeoutResendsTheLastKeyEvenWithoutAPendingOne) {
    mode = kOnline;
    post_key(mode, keys, 3);
    send(kPollCommand);                               // key delivered
    // This packet carries code 3 unflagged, yet its timeout marks the last code for resending, so
    // key 3 is flagged in two packets.
    send(kPollCommand, 0, 1000, kStateSendTimedOut);  // no key pending, still times out
    const auto next = send(kGreetCommand);
    EXPECT_EQ(next[0], kGreetCommand ^ kKeyCommandXor);
    EXPECT_EQ(next[1], 3);
}

TEST_F(SendRequest, KeyActsInTheVeryNextPacketOnly) {
    mode = kOnline;
    send(kPollCommand);
    post_key(mode, keys, 11);
    const auto with_key = send(kPollCommand);
    const auto after = send(kPollCommand);
    // The flag is an XOR on the command byte: the poll command 0xD2 ^ 0x88 gives 0x5A.
    EXPECT_EQ(with_key[0], 0x5A);
    EXPECT_EQ(with_key[1], 11);
    EXPECT_EQ(after[0], kPollCommand);
    EXPECT_EQ(after[1], 11);
}

TEST_F(SendRequest, KeysPostedBetweenPacketsGoOutOnePerPacketInOrder) {
    // Six wheel notches and a key press faster than the link polls: each reaches the
    // instrument, once, in order.
    mode = kSynchronised;
    // The runs of equal codes matter: a queue that merged repeats would lose wheel notches.
    const std::vector<uint8_t> posted = {241, 241, 241, 239, 241, 241, 18};
    for (uint8_t code : posted) EXPECT_EQ(post_key(mode, keys, code), KeyPost::queued);
    std::vector<uint8_t> sent;
    for (size_t i = 0; i < posted.size(); ++i) {
        const auto packet = send(kPollCommand);
        // Byte 1 alone cannot tell a new 241 from the old one riding along; the flagged command
        // shows that each packet delivers a key of its own.
        EXPECT_EQ(packet[0], kPollCommand ^ kKeyCommandXor) << "packet " << i;
        sent.push_back(packet[1]);
    }
    EXPECT_EQ(sent, posted);
    const auto after = send(kPollCommand);
    EXPECT_EQ(after[0], kPollCommand);
    EXPECT_EQ(after[1], 18) << "the last code still rides along";
}

TEST_F(SendRequest, ATimedOutKeyGoesAgainBeforeTheNextOne) {
    mode = kOnline;
    post_key(mode, keys, 5);
    post_key(mode, keys, 6);
    // Code 5 has left the queue but stays in flight after the timeout, so 6 has to wait for one
    // more packet.
    EXPECT_EQ(send(kPollCommand, 0, 1000, kStateSendTimedOut)[1], 5);
    EXPECT_EQ(send(kPollCommand)[1], 5);
    EXPECT_EQ(send(kPollCommand)[1], 6);
    // A fast failure drops the key in flight and moves on.
    post_key(mode, keys, 7);
    post_key(mode, keys, 8);
    // Nothing written after 0 ms is a fast failure: 7 was in this packet and is given up, so the
    // next packet carries 8.
    EXPECT_EQ(send(kPollCommand, 0, 0, kStateNotAnswering)[1], 7);
    EXPECT_EQ(send(kPollCommand)[1], 8);
}

TEST_F(SendRequest, KeyPostedOfflineNeverReachesAPacket) {
    // The fixture's starting mode refuses keys, which is why the other tests set mode before they
    // post.
    EXPECT_EQ(post_key(mode, keys, 7), KeyPost::offline);
    EXPECT_EQ(post_repeat_key(mode, keys, 25), KeyPost::offline);
    EXPECT_EQ(keys.key_counter(), 0u);
    EXPECT_EQ(keys.waiting(), 0u);
    const auto packet = send(kGreetCommand);
    EXPECT_EQ(packet[0], kGreetCommand);
    EXPECT_EQ(packet[1], 0);
}

TEST_F(SendRequest, PostKeyQueuesTheCodeAndCountsOnline) {
    mode = kOnline;
    post_key(mode, keys, 2);
    EXPECT_EQ(keys.waiting_codes(), std::vector<uint8_t>{2});
    EXPECT_EQ(keys.key_counter(), 1u);
    mode = kSynchronised;
    post_key(mode, keys, 240);
    EXPECT_EQ(keys.waiting_codes(), (std::vector<uint8_t>{2, 240}));
    EXPECT_EQ(keys.key_counter(), 2u);
}

// Sixteen codes, under two seconds of exchanges: the number itself, so that a changed
// bound fails here rather than passing with it.
TEST_F(SendRequest, AFullQueueRefusesTheNewestCodeAndTakesOneAgainOnceDrained) {
    mode = kOnline;
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(post_key(mode, keys, uint8_t(100 + i)), KeyPost::queued) << i;
    EXPECT_EQ(post_key(mode, keys, 99), KeyPost::full);
    EXPECT_EQ(keys.waiting(), 16u);
    EXPECT_EQ(keys.key_counter(), 16u);
    EXPECT_EQ(send(kPollCommand)[1], 100);
    EXPECT_EQ(post_key(mode, keys, 99), KeyPost::queued);
    std::vector<uint8_t> rest;
    for (int i = 0; i < 16; ++i) rest.push_back(send(kPollCommand)[1]);
    EXPECT_EQ(rest.front(), 101);
    EXPECT_EQ(rest.back(), 99) << "the refused code never went out; the later one did";
}

TEST_F(SendRequest, ARepeatWaitsUntilTheLinkHasTakenTheCodeBefore) {
    // A held "+" repeats every 100 ms, the link polls about every 110 ms: the repeats
    // must not pile up, or the instrument keeps stepping long after the release.
    mode = kSynchronised;
    EXPECT_EQ(post_key(mode, keys, 18), KeyPost::queued);
    // A repeat is refused while any code waits, be it another key as here or its own predecessor
    // as below. post_key has no such condition and queues behind waiting codes.
    EXPECT_EQ(post_repeat_key(mode, keys, 25), KeyPost::busy);
    EXPECT_EQ(send(kPollCommand)[1], 18);
    EXPECT_EQ(post_repeat_key(mode, keys, 25), KeyPost::queued);
    EXPECT_EQ(post_repeat_key(mode, keys, 25), KeyPost::busy);
    EXPECT_EQ(keys.waiting_codes(), std::vector<uint8_t>{25});
}

TEST_F(SendRequest, SequenceAdvancesBeforeEverySendAndWraps) {
    pipes.when_unscripted(0, 0);  // every write fails: the sequence still advances
    for (int i = 0; i < 65534; ++i) link.send_request(kPollCommand);
    EXPECT_EQ(link.sequence(), 65534);
    EXPECT_EQ(link.last_sent_sequence(), 0);
    // send scripts a success for this one write, which takes precedence over the failing default
    // set above.
    const auto last = send(kPollCommand);
    EXPECT_EQ(link.last_sent_sequence(), 65535);
    const auto wrapped = send(kPollCommand);
    EXPECT_EQ(read_le16(last.data() + 6), 65535);
    EXPECT_EQ(read_le16(wrapped.data() + 6), 0);
    EXPECT_EQ(link.sequence(), 0);
    // This 0 is the wrapped number of a packet that was sent; the 0 checked after the loop meant
    // that none had been.
    EXPECT_EQ(link.last_sent_sequence(), 0);
}

}  // namespace
}  // namespace glintdeck::test
