#pragma once
// A clock for tests: time stands still until a sleep or a test double moves it, so timing
// rules (the 666 ms rule, the link's sleeps) run fast and exactly. Sleeps are logged in a
// fixed array, so a test that counts heap allocations can use this clock too.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "link/clock.h"

namespace glintdeck::test {

class FakeClock final : public Clock {
  public:
    explicit FakeClock(uint32_t start_ms = 0) : now_(start_ms) {}

    uint32_t tick_ms() override { return now_.load(std::memory_order_acquire); }
    // Advances the tick by `ms` and logs the sleep.
    void sleep_ms(uint32_t ms) override;

    // Time that passes inside a call (a pipe call "taking" time); not logged as a sleep.
    void advance(uint32_t ms) { now_.fetch_add(ms, std::memory_order_acq_rel); }

    // Sleeps since the start or the last forget_sleeps(): how many, the i-th of the first
    // kLoggedSleeps, all of those in order, and their sum (over every sleep).
    int sleep_count() const;
    uint32_t sleep_at(int i) const;
    std::vector<uint32_t> sleeps() const;
    uint64_t total_slept_ms() const;
    void forget_sleeps();

    static constexpr int kLoggedSleeps = 4096;

  private:
    std::atomic<uint32_t> now_;  // wraps like the tick count it models
    mutable std::mutex log_lock_;
    std::array<uint32_t, kLoggedSleeps> sleeps_{};  // guarded by log_lock_
    int sleep_count_ = 0;                           // guarded by log_lock_
    uint64_t total_slept_ = 0;                      // guarded by log_lock_
};

}  // namespace glintdeck::test
