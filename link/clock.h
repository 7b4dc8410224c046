#pragma once
// Time as the link and the engine see it: a millisecond tick and a sleep. The program uses
// the steady clock; tests substitute a fake clock so that timing rules run fast and exactly.

#include <cstdint>

namespace glintdeck {

class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; wraps like the 32-bit tick count it models.
    virtual uint32_t tick_ms() = 0;
    virtual void sleep_ms(uint32_t ms) = 0;
    // True when time passes by itself, so that a thread may wait for another's signal
    // instead of sleeping. A virtual clock moves only through sleeps: false.
    virtual bool waits_in_real_time() const { return false; }
};

// std::chrono::steady_clock and std::this_thread::sleep_for.
class SteadyClock final : public Clock {
  public:
    uint32_t tick_ms() override;
    void sleep_ms(uint32_t ms) override;
    bool waits_in_real_time() const override { return true; }
};

// The steady clock sped up (or slowed down) by a factor above 0: sleeps last ms / factor
// real milliseconds and the tick runs factor times as fast, so that the 666 ms rule holds
// in the clock's own time.
class ScaledClock final : public Clock {
  public:
    explicit ScaledClock(double factor);
    uint32_t tick_ms() override;
    void sleep_ms(uint32_t ms) override;
    bool waits_in_real_time() const override { return true; }

  private:
    const double factor_;
    const uint32_t start_ms_;
    SteadyClock steady_;
};

}  // namespace glintdeck
