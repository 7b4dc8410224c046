// The virtual timeline of a replay: participants take turns in the order of their wake-up
// times (ties to the first added), time moves only when all sleep, a run stops at its
// limit, and a pace holds the turns back to real time.
#include "link/virtual_timeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace glintdeck {
namespace {

// Threads that sleep a fixed period on their own clock and log "name@tick" after each
// sleep, until finished.
class Sleepers {
  public:
    explicit Sleepers(VirtualTimeline& timeline) : timeline_(timeline) {}
    ~Sleepers() { stop(); }

    void add(std::string name, uint32_t period_ms) {
        Clock& clock = timeline_.add_participant();
        starts_.push_back([this, &clock, name, period_ms] {
            while (!stop_.load(std::memory_order_acquire)) {
                clock.sleep_ms(period_ms);
                turns_.fetch_add(1, std::memory_order_relaxed);
                std::lock_guard<std::mutex> hold(mutex_);
                log_.push_back(name + "@" + std::to_string(clock.tick_ms()));
            }
        });
    }
    void start() {
        for (auto& body : starts_) threads_.emplace_back(body);
    }
    void stop() {
        stop_.store(true, std::memory_order_release);
        timeline_.finish();
        for (auto& t : threads_) t.join();
        threads_.clear();
    }
    int turns() const { return turns_.load(std::memory_order_relaxed); }
    std::vector<std::string> take_log() {
        std::lock_guard<std::mutex> hold(mutex_);
        return std::exchange(log_, {});
    }

  private:
    VirtualTimeline& timeline_;
    std::vector<std::function<void()>> starts_;
    std::vector<std::thread> threads_;
    std::atomic<bool> stop_{false};
    std::atomic<int> turns_{0};
    std::mutex mutex_;
    std::vector<std::string> log_;  // guarded by mutex_
};

TEST(VirtualTimeline, TurnsFollowTheWakeUpTimesWithTiesToTheFirstAdded) {
    VirtualTimeline timeline;
    Sleepers sleepers(timeline);
    sleepers.add("link", 30);
    sleepers.add("engine", 20);
    sleepers.start();
    timeline.run_for(120);
    EXPECT_EQ(
        sleepers.take_log(),
        (std::vector<std::string>{"engine@20", "link@30", "engine@40", "link@60", "engine@60",
                                  "engine@80", "link@90", "engine@100", "link@120", "engine@120"}));
    EXPECT_EQ(timeline.now_ms(), 120u);
    // Nothing runs between runs; the next one carries on from the limit.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(sleepers.take_log().empty());
    timeline.run_for(30);
    EXPECT_EQ(sleepers.take_log(), (std::vector<std::string>{"engine@140", "link@150"}));
    EXPECT_EQ(timeline.now_ms(), 150u);
}

TEST(VirtualTimeline, TheSameRunGivesTheSameOrderEveryTime) {
    std::vector<std::string> first;
    for (int round = 0; round < 20; ++round) {
        VirtualTimeline timeline;
        Sleepers sleepers(timeline);
        sleepers.add("a", 7);
        sleepers.add("b", 5);
        sleepers.add("c", 35);
        sleepers.start();
        timeline.run_for(700);
        const std::vector<std::string> log = sleepers.take_log();
        if (round == 0) first = log;
        ASSERT_EQ(log, first) << "round " << round;
    }
    EXPECT_EQ(first.size(), 100u + 140u + 20u);
}

// Steps end where the test first holds, at a step's end, as separate runs of one step
// each would; without it the steps run out.
TEST(VirtualTimeline, RunUntilStopsAtTheFirstStepWhoseEndPassesTheTest) {
    VirtualTimeline timeline;
    Sleepers sleepers(timeline);
    sleepers.add("only", 25);
    sleepers.start();
    const std::function<bool()> three_turns = [&] { return sleepers.turns() >= 3; };
    EXPECT_TRUE(timeline.run_until(10, 100, three_turns));
    EXPECT_EQ(timeline.now_ms(), 80u);
    EXPECT_EQ(sleepers.take_log(), (std::vector<std::string>{"only@25", "only@50", "only@75"}));

    const std::function<bool()> never = [] { return false; };
    EXPECT_FALSE(timeline.run_until(10, 2, never));
    EXPECT_EQ(timeline.now_ms(), 100u);
    EXPECT_EQ(sleepers.take_log(), (std::vector<std::string>{"only@100"}));
}

TEST(VirtualTimeline, APaceHoldsTheRunBackToRealTime) {
    VirtualTimeline timeline(4.0);  // four virtual ms per real one
    Sleepers sleepers(timeline);
    sleepers.add("only", 20);
    sleepers.start();
    const auto start = std::chrono::steady_clock::now();
    timeline.run_for(200);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_EQ(sleepers.take_log().size(), 10u);
}

}  // namespace
}  // namespace glintdeck
