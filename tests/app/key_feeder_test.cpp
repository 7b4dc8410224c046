// The pipes wrapper of the program: --keys and remote keys one per request, the end of a
// replay noticed, and the hold that stops the link between exchanges.
#include "app/wiring/key_feeder.h"

#include <gtest/gtest.h>

#include <thread>

namespace glintdeck {
namespace {

struct CountingPipes final : UsbPipes {
    int writes = 0, reads = 0;
    bool fail = false;
    int pipe_write(int, const uint8_t*, int length, int) override {
        ++writes;
        return fail ? 0 : length;
    }
    int pipe_read(int, uint8_t*, int length, int) override {
        ++reads;
        return fail ? 0 : length;
    }
};

class KeyFeederTest : public ::testing::Test {
  protected:
    uint8_t packet[128] = {};
    int request() { return feeder.pipe_write(kWritePipe, packet, 128, 100); }
    // One request as the link sends it: it takes the oldest waiting code first. The code
    // it carried, or -1 for none.
    int exchange() {
        uint8_t code = 0;
        const int carried = posting.take(code) ? code : -1;
        request();
        return carried;
    }

    CountingPipes inner;
    KeyPosting posting;
    std::atomic<int32_t> link_mode{kOnline};
    bool used_up = false;
    KeyFeeder feeder{inner, posting, {15, 17}, [this] { return used_up; }};
};

TEST_F(KeyFeederTest, PostsNothingUntilSynchronised) {
    feeder.watch(&link_mode);
    request();
    request();
    EXPECT_EQ(posting.key_counter(), 0u);
    EXPECT_FALSE(feeder.all_keys_sent());
}

TEST_F(KeyFeederTest, OneKeyAfterEachRequestThenDoneAfterTheNext) {
    feeder.watch(&link_mode);
    link_mode = kSynchronised;
    request();
    EXPECT_EQ(posting.waiting_codes(), std::vector<uint8_t>{15});
    EXPECT_EQ(posting.key_counter(), 1u);
    request();  // carries 15 (no link takes it here)
    EXPECT_EQ(posting.waiting_codes(), (std::vector<uint8_t>{15, 17}));
    EXPECT_FALSE(feeder.all_keys_sent());
    request();  // carries 17
    EXPECT_TRUE(feeder.all_keys_sent());
    EXPECT_EQ(posting.key_counter(), 2u);
    EXPECT_EQ(inner.writes, 3);
}

TEST_F(KeyFeederTest, AKeyRefusedByAFullQueueIsPostedAgainLater) {
    feeder.watch(&link_mode);
    link_mode = kSynchronised;
    for (size_t i = 0; i < kKeyQueueLength; ++i) post_key(link_mode, posting, 100);
    request();  // the window filled the queue: 15 must wait
    uint8_t code = 0;
    ASSERT_TRUE(posting.take(code));
    request();
    request();
    std::vector<uint8_t> rest = posting.waiting_codes();
    EXPECT_EQ(rest.size(), kKeyQueueLength);
    EXPECT_EQ(rest.back(), 15) << "not lost, only later";
}

TEST_F(KeyFeederTest, FailedRequestDoesNotAdvanceTheKeys) {
    feeder.watch(&link_mode);
    link_mode = kSynchronised;
    inner.fail = true;
    request();
    EXPECT_EQ(posting.key_counter(), 0u);
}

TEST_F(KeyFeederTest, ExhaustedOnlyWhenACallFailsWithNothingLeft) {
    inner.fail = true;
    request();
    EXPECT_FALSE(feeder.source_exhausted());
    used_up = true;
    uint8_t buffer[64];
    feeder.pipe_read(kReadPipe, buffer, 64, 100);
    EXPECT_TRUE(feeder.source_exhausted());
}

TEST_F(KeyFeederTest, HeldRequestWaitsForReleaseThenNothingReachesTheBackEnd) {
    request();
    uint8_t buffer[64];
    feeder.pipe_read(kReadPipe, buffer, 64, 100);  // the exchange in progress completes
    feeder.hold_next_request();
    EXPECT_EQ(feeder.pipe_read(kReadPipe, buffer, 64, 100), 64);
    int held_result = -1;
    std::thread link([&] { held_result = request(); });
    while (!feeder.holding()) std::this_thread::yield();
    feeder.release();
    link.join();
    EXPECT_EQ(held_result, 0);
    EXPECT_EQ(request(), 0);
    EXPECT_EQ(feeder.pipe_read(kReadPipe, buffer, 64, 100), 0);
    EXPECT_EQ(inner.writes, 1);
    EXPECT_EQ(inner.reads, 2);
}

// The state records the link has stored and the one the screen shows, moved by hand.
struct AnswerCounts {
    std::atomic<uint32_t> stored{0};
    std::atomic<uint32_t> shown{0};
    void follow(KeyFeeder& feeder) { feeder.follow_answers(&stored, &shown); }
    void record_drawn() { shown = ++stored; }
};

TEST_F(KeyFeederTest, RemoteKeyGoesOutAtOnceAndIsDoneWhenTheRecordAfterItIsShown) {
    AnswerCounts answers;
    answers.follow(feeder);
    feeder.watch(&link_mode);
    link_mode = kSynchronised;
    answers.record_drawn();  // a record from before the key
    EXPECT_EQ(feeder.queue_remote_key(21), 1u);
    EXPECT_EQ(posting.waiting_codes(), std::vector<uint8_t>{21}) << "for the very next request";
    EXPECT_EQ(feeder.queue_remote_key(22), 2u);
    EXPECT_EQ(posting.waiting_codes(), std::vector<uint8_t>{21}) << "one at a time";
    EXPECT_EQ(exchange(), 21);  // after it: --keys 15, and 22 waits
    EXPECT_EQ(posting.waiting_codes(), std::vector<uint8_t>{15});
    EXPECT_EQ(feeder.remote_keys_done(), 0u);
    ++answers.stored;  // the answer to 21 has come but is not drawn yet
    EXPECT_EQ(feeder.remote_keys_done(), 0u);
    answers.shown.store(answers.stored);
    EXPECT_EQ(feeder.remote_keys_done(), 1u) << "without waiting for another request";
    EXPECT_EQ(exchange(), 15);
    EXPECT_EQ(exchange(), 17);
    answers.record_drawn();  // the answer to 17, before 22 goes out
    EXPECT_EQ(exchange(), 22);
    EXPECT_EQ(feeder.remote_keys_done(), 1u);
    answers.record_drawn();
    EXPECT_EQ(feeder.remote_keys_done(), 2u);
    EXPECT_EQ(posting.key_counter(), 4u);
}

TEST_F(KeyFeederTest, RemoteKeyIsAnsweredOnlyByARecordAfterTheWriteThatCarriedIt) {
    AnswerCounts answers;
    KeyFeeder remote_only{inner, posting, {}, [] { return false; }};
    answers.follow(remote_only);
    remote_only.watch(&link_mode);
    link_mode = kSynchronised;
    EXPECT_EQ(remote_only.queue_remote_key(21), 1u);
    uint8_t code = 0;
    ASSERT_TRUE(posting.take(code));  // the link takes it, and the write times out
    inner.fail = true;
    remote_only.pipe_write(kWritePipe, packet, 128, 100);
    answers.record_drawn();  // the answer to the request before
    EXPECT_EQ(remote_only.remote_keys_done(), 0u);
    inner.fail = false;
    remote_only.pipe_write(kWritePipe, packet, 128, 100);  // the key again, this time through
    EXPECT_EQ(remote_only.remote_keys_done(), 0u);
    answers.record_drawn();
    EXPECT_EQ(remote_only.remote_keys_done(), 1u);
}

TEST_F(KeyFeederTest, RemoteKeyWaitsBehindTheWindowsKeys) {
    feeder.watch(&link_mode);
    link_mode = kSynchronised;
    KeyFeeder remote_only{inner, posting, {}, [] { return false; }};
    remote_only.watch(&link_mode);
    post_key(link_mode, posting, 3);  // the window's key waits in the queue
    EXPECT_EQ(remote_only.queue_remote_key(21), 1u);
    remote_only.pipe_write(kWritePipe, packet, 128, 100);
    EXPECT_EQ(posting.waiting_codes(), std::vector<uint8_t>{3}) << "not behind the window's key";
    uint8_t code = 0;
    ASSERT_TRUE(posting.take(code));
    remote_only.pipe_write(kWritePipe, packet, 128, 100);
    EXPECT_EQ(posting.waiting_codes(), std::vector<uint8_t>{21});
}

TEST_F(KeyFeederTest, RemoteQueueIsBoundedAndOfflineDropsItsKeys) {
    feeder.watch(&link_mode);
    for (uint64_t i = 1; i <= KeyFeeder::kRemoteKeySlots; ++i)
        EXPECT_EQ(feeder.queue_remote_key(5), i);
    EXPECT_EQ(feeder.queue_remote_key(5), 0u);
    // Online but not synchronised: remote keys go out, --keys wait.
    EXPECT_EQ(exchange(), 5);
    EXPECT_EQ(posting.key_counter(), 2u);
    EXPECT_EQ(feeder.queue_remote_key(7), KeyFeeder::kRemoteKeySlots + 1);
    EXPECT_EQ(feeder.queue_remote_key(7), 0u);
    link_mode = kOffline;
    exchange();
    EXPECT_EQ(feeder.remote_keys_done(), KeyFeeder::kRemoteKeySlots + 1);
    link_mode = kOnline;
    exchange();
    exchange();
    EXPECT_EQ(posting.key_counter(), 2u);  // nothing left to post
}

}  // namespace
}  // namespace glintdeck
