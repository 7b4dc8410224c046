#pragma once
// A clock for the simulated instrument's tests: time moves only when somebody sleeps, so
// timeouts take no wall time and durations are exact. Safe to share between threads.

#include <atomic>
#include <cstdint>

#include "link/clock.h"

namespace glintdeck::test {

class SimTestClock final : public Clock {
  public:
    uint32_t tick_ms() override { return now_.load(std::memory_order_acquire); }
    void sleep_ms(uint32_t ms) override { now_.fetch_add(ms, std::memory_order_acq_rel); }

  private:
    std::atomic<uint32_t> now_{1000};
};

}  // namespace glintdeck::test
