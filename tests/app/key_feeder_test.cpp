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

TEST_F(KeyFeederTest, RemoteKeysRideRequestsOfTheirOwnAndAreDoneAnExchangeAfterTheAnswer) {
    feeder.watch(&link_mode);
    link_mode = kSynchronised;
    EXPECT_EQ(feeder.queue_remote_key(21), 1u);
    EXPECT_EQ(feeder.queue_remote_key(22), 2u);
    EXPECT_EQ(exchange(), -1);  // after it: --keys 15
    EXPECT_EQ(posting.waiting_codes(), std::vector<uint8_t>{15});
    EXPECT_EQ(exchange(), 15);  // then 17
    EXPECT_EQ(exchange(), 17);  // then remote 21, onto the empty queue
    EXPECT_EQ(posting.waiting_codes(), std::vector<uint8_t>{21});
    EXPECT_EQ(exchange(), 21);  // then 22
    EXPECT_EQ(posting.waiting_codes(), std::vector<uint8_t>{22});
    EXPECT_EQ(posting.key_counter(), 4u);
    EXPECT_EQ(feeder.remote_keys_done(), 0u);
    exchange();  // the answer to 21 was dispatched before this request
    EXPECT_EQ(feeder.remote_keys_done(), 0u);
    exchange();  // and a whole exchange ago before this one: the engine has drawn it
    EXPECT_EQ(feeder.remote_keys_done(), 1u);
    exchange();
    EXPECT_EQ(feeder.remote_keys_done(), 2u);
    EXPECT_EQ(posting.key_counter(), 4u);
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
    exchange();  // online but not synchronised: remote keys go out, --keys wait
    EXPECT_EQ(posting.key_counter(), 1u);
    EXPECT_EQ(feeder.queue_remote_key(7), KeyFeeder::kRemoteKeySlots + 1);
    link_mode = kOffline;
    exchange();
    EXPECT_EQ(feeder.remote_keys_done(), KeyFeeder::kRemoteKeySlots + 1);
    link_mode = kOnline;
    exchange();
    EXPECT_EQ(posting.key_counter(), 1u);  // nothing left to post
}

}  // namespace
}  // namespace glintdeck
