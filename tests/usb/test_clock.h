#pragma once
// A clock for the usb tests: time moves only when a test (or a sleep) moves it.

#include <cstdint>

#include "link/clock.h"

namespace glintdeck::usbtest {

class TestClock final : public Clock {
  public:
    explicit TestClock(uint32_t start = 0) : now_(start) {}
    uint32_t tick_ms() override { return now_; }
    void sleep_ms(uint32_t ms) override {
        now_ += ms;
        slept_ += ms;
    }
    void advance(uint32_t ms) { now_ += ms; }
    uint64_t slept() const { return slept_; }

  private:
    uint32_t now_;
    uint64_t slept_ = 0;
};

}  // namespace glintdeck::usbtest
