// When a snapshot is due: after the keys went out, or at once with the reason when the
// link is lost before they all did.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/snapshot.h"

namespace glintdeck::test {
namespace {

struct FakeProgress final : MirrorProgress {
    bool replaying() const override { return false; }
    bool capture_used_up() const override { return false; }
    bool all_keys_sent() const override { return keys_sent.load(); }
    std::atomic<bool> keys_sent{false};
};

using Clock = std::chrono::steady_clock;

// Runs mirror_until_due while `script` moves the link and the keys on another thread.
template <typename Script>
std::pair<std::string, Clock::duration> mirror_with(FakeProgress& progress, Script script) {
    std::atomic<int32_t> link_mode{kOffline};
    std::thread mover([&] { script(link_mode); });
    const auto start = Clock::now();
    const std::string said = mirror_until_due(progress, link_mode, 0.0, true);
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
    EXPECT_LT(took, std::chrono::seconds(5));
}

TEST(SnapshotWait, ALinkLostBeforeTheLastKeyEndsTheWaitAtOnce) {
    FakeProgress progress;
    const auto [said, took] = mirror_with(progress, [&](std::atomic<int32_t>& mode) {
        mode.store(kSynchronised);
        pause_ms(50);
        mode.store(kOffline);  // unplugged: the feed stops for good
    });
    EXPECT_NE(said.find("lost the instrument"), std::string::npos) << said;
    EXPECT_LT(took, std::chrono::seconds(5));
}

}  // namespace
}  // namespace glintdeck::test
