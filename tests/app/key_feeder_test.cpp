// The pipes wrapper of the program: --keys and remote keys one per request, the end of a
// replay noticed, and the hold that stops the link between exchanges.
#include "app/key_feeder.h"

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
    EXPECT_EQ(posting.key_counter.load(), 0u);
    EXPECT_FALSE(feeder.all_keys_sent());
}

TEST_F(KeyFeederTest, OneKeyAfterEachRequestThenDoneAfterTheNext) {
    feeder.watch(&link_mode);
    link_mode = kSynchronised;
    request();
    EXPECT_EQ(posting.pending_key_code.load(), 15);
    EXPECT_EQ(posting.key_counter.load(), 1u);
    request();  // carries 15
    EXPECT_EQ(posting.pending_key_code.load(), 17);
    EXPECT_FALSE(feeder.all_keys_sent());
    request();  // carries 17
    EXPECT_TRUE(feeder.all_keys_sent());
    EXPECT_EQ(posting.key_counter.load(), 2u);
    EXPECT_EQ(inner.writes, 3);
}

TEST_F(KeyFeederTest, FailedRequestDoesNotAdvanceTheKeys) {
    feeder.watch(&link_mode);
    link_mode = kSynchronised;
    inner.fail = true;
    request();
    EXPECT_EQ(posting.key_counter.load(), 0u);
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
    request();  // after it: --keys 15
    EXPECT_EQ(posting.pending_key_code.load(), 15);
    request();  // carries 15; then 17
    request();  // carries 17; then remote 21
    EXPECT_EQ(posting.pending_key_code.load(), 21);
    request();  // carries 21; then 22
    EXPECT_EQ(posting.pending_key_code.load(), 22);
    EXPECT_EQ(posting.key_counter.load(), 4u);
    EXPECT_EQ(feeder.remote_keys_done(), 0u);
    request();  // the answer to 21 was dispatched before this request
    EXPECT_EQ(feeder.remote_keys_done(), 0u);
    request();  // and a whole exchange ago before this one: the engine has drawn it
    EXPECT_EQ(feeder.remote_keys_done(), 1u);
    request();
    EXPECT_EQ(feeder.remote_keys_done(), 2u);
    EXPECT_EQ(posting.key_counter.load(), 4u);
}

TEST_F(KeyFeederTest, RemoteQueueIsBoundedAndOfflineDropsItsKeys) {
    feeder.watch(&link_mode);
    for (uint64_t i = 1; i <= KeyFeeder::kRemoteKeySlots; ++i)
        EXPECT_EQ(feeder.queue_remote_key(5), i);
    EXPECT_EQ(feeder.queue_remote_key(5), 0u);
    request();  // online but not synchronised: remote keys go out, --keys wait
    EXPECT_EQ(posting.key_counter.load(), 1u);
    EXPECT_EQ(feeder.queue_remote_key(7), KeyFeeder::kRemoteKeySlots + 1);
    link_mode = kOffline;
    request();
    EXPECT_EQ(feeder.remote_keys_done(), KeyFeeder::kRemoteKeySlots + 1);
    link_mode = kOnline;
    request();
    EXPECT_EQ(posting.key_counter.load(), 1u);  // nothing left to post
}

}  // namespace
}  // namespace glintdeck
