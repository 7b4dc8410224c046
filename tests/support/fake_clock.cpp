#include "support/fake_clock.h"

#include <numeric>

namespace glintdeck::test {

void FakeClock::sleep_ms(uint32_t ms) {
    {
        std::lock_guard<std::mutex> hold(log_lock_);
        sleeps_.push_back(ms);
    }
    advance(ms);
}

std::vector<uint32_t> FakeClock::sleeps() const {
    std::lock_guard<std::mutex> hold(log_lock_);
    return sleeps_;
}

uint64_t FakeClock::total_slept_ms() const {
    std::lock_guard<std::mutex> hold(log_lock_);
    return std::accumulate(sleeps_.begin(), sleeps_.end(), uint64_t{0});
}

void FakeClock::forget_sleeps() {
    std::lock_guard<std::mutex> hold(log_lock_);
    sleeps_.clear();
}

}  // namespace glintdeck::test
