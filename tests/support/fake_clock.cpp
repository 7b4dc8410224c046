/*
 * Records each sleep under the log lock and then moves the atomic tick by the same amount, as two
 * separate updates.
 */
#include "tests/support/fake_clock.h"

#include <algorithm>

namespace glintdeck::test {

void FakeClock::sleep_ms(uint32_t ms) {
    {
        std::lock_guard<std::mutex> hold(log_lock_);
        // From the 4097th sleep on the length is not stored, but the count and the sum still grow.
        if (sleep_count_ < kLoggedSleeps) sleeps_[sleep_count_] = ms;
        ++sleep_count_;
        total_slept_ += ms;
    }
    advance(ms);
}

int FakeClock::sleep_count() const {
    std::lock_guard<std::mutex> hold(log_lock_);
    return sleep_count_;
}

uint32_t FakeClock::sleep_at(int i) const {
    std::lock_guard<std::mutex> hold(log_lock_);
    return i >= 0 && i < std::min(sleep_count_, kLoggedSleeps) ? sleeps_[i] : 0;
}

std::vector<uint32_t> FakeClock::sleeps() const {
    std::lock_guard<std::mutex> hold(log_lock_);
    return {sleeps_.begin(), sleeps_.begin() + std::min(sleep_count_, kLoggedSleeps)};
}

uint64_t FakeClock::total_slept_ms() const {
    std::lock_guard<std::mutex> hold(log_lock_);
    return total_slept_;
}

// The array keeps its old entries, hidden by the zero count, and the tick is not turned back.
void FakeClock::forget_sleeps() {
    std::lock_guard<std::mutex> hold(log_lock_);
    sleep_count_ = 0;
    total_slept_ = 0;
}

}  // namespace glintdeck::test
