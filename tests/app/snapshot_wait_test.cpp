// When a snapshot is due: after the keys went out, or at once with the reason when the
// link is lost before they all did.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/wiring/snapshot.h"

namespace glintdeck::test {
namespace {

// Checks when mirror_until_due returns and which reason it gives, using a fake in place of a live
// link. A second thread runs a script that moves the link mode and the fake's progress while the
// calling thread waits. Both sides share only atomics, so neither needs a lock. An empty reason
// means that the snapshot is due, any other text why it is not, and the time taken shows which
// condition ended the wait.
struct FakeProgress final : MirrorProgress {
    bool replaying() const override { return false; }
    bool capture_used_up() const override { return false; }
    bool all_keys_sent() const override { return keys_sent.load(); }
    uint32_t sample_blocks() const override { return samples.load(); }
    std::atomic<bool> keys_sent{false};
    std::atomic<uint32_t> samples{0};
};

using Clock = std::chrono::steady_clock;

// Runs mirror_until_due while `script` moves the link and the keys on another thread.
template <typename Script>
std::pair<std::string, Clock::duration> mirror_with(FakeProgress& progress, Script script,
                                                    double wait_seconds = 0.0,
                                                    bool has_keys = true) {
    std::atomic<int32_t> link_mode{kOffline};
    // Captures link_mode by reference, so the thread must be joined before this function returns.
    std::thread mover([&] { script(link_mode); });
    const auto start = Clock::now();
    const std::string said = mirror_until_due(progress, link_mode, wait_seconds, has_keys).reason();
    // Taken before the join, so that a script still running does not count towards the wait.
    const auto took = Clock::now() - start;
    mover.join();
    return {said, took};
}

void pause_ms(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TEST(SnapshotWait, DueOnceEveryKeyHasGoneOut) {
    FakeProgress progress;
    const auto [said, took] = mirror_with(progress, [&](std::atomic<int32_t>& mode) {
        mode.store(kSynchronised);
        pause_ms(50);
        progress.keys_sent.store(true);
    });
    EXPECT_EQ(said, "");
    // A generous bound: the script needs about 50 ms, so only a wait that missed the event comes
    // near it.
    EXPECT_LT(took, std::chrono::seconds(5));
}

TEST(SnapshotWait, ALinkLostBeforeTheLastKeyEndsTheWaitAtOnce) {
    FakeProgress progress;
    const auto [said, took] = mirror_with(progress, [&](std::atomic<int32_t>& mode) {
        mode.store(kSynchronised);
        pause_ms(50);
        // keys_sent stays false, so only the fall from synchronised back to offline can end this
        // wait.
        mode.store(kOffline);  // unplugged: the feed stops for good
    });
    EXPECT_NE(said.find("lost the instrument"), std::string::npos) << said;
    EXPECT_LT(took, std::chrono::seconds(5));
}

TEST(SnapshotWait, NoAnswerWithinTheWaitIsSaidNotSavedBlank) {
    FakeProgress progress;
    // The empty script leaves the link offline throughout, so the 0.3 s limit ends the wait.
    const auto [said, took] = mirror_with(
        progress, [](std::atomic<int32_t>&) {}, 0.3, false);
    EXPECT_EQ(said, "no KR-730 answered within 0.3 s; nothing was saved");
    EXPECT_GE(took, std::chrono::milliseconds(300));
    EXPECT_LT(took, std::chrono::milliseconds(1000));
}

TEST(SnapshotWait, WaitZeroWaitsForTheFirstMirroredPicture) {
    FakeProgress progress;
    const auto [said, took] = mirror_with(
        progress,
        [&](std::atomic<int32_t>& mode) {
            pause_ms(300);
            mode.store(kOnline);
            pause_ms(100);
            mode.store(kSynchronised);
            pause_ms(100);
            // The first sample block is the last step, at 300 + 100 + 100 = 500 ms. A wait that
            // ended at synchronisation would return at about 400 ms and miss the lower bound
            // below.
            progress.samples.store(1);
        },
        0.0, false);
    EXPECT_EQ(said, "");
    EXPECT_GE(took, std::chrono::milliseconds(500));
    EXPECT_LT(took, std::chrono::milliseconds(1500)) << "due once synchronised";
}

TEST(SnapshotWait, TheWaitCountsFromTheStartSynchronisingIncluded) {
    FakeProgress progress;
    const auto [said, took] = mirror_with(
        progress,
        [](std::atomic<int32_t>& mode) {
            pause_ms(200);
            mode.store(kSynchronised);
        },
        0.6, false);
    EXPECT_EQ(said, "");
    EXPECT_GE(took, std::chrono::milliseconds(600));
    // Counted from the start, the wait ends at 600 ms; counted from synchronisation it would end
    // at 200 + 600 = 800 ms, beyond this bound.
    EXPECT_LT(took, std::chrono::milliseconds(780));
}

}  // namespace
}  // namespace glintdeck::test
