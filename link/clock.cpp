/*
 * Reads time from the steady clock, either as it is or scaled around the moment of construction,
 * and cuts the tick to 32 bits.
 */
#include "link/clock.h"

#include <chrono>
#include <thread>

namespace glintdeck {

uint32_t SteadyClock::tick_ms() {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SteadyClock::sleep_ms(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

ScaledClock::ScaledClock(double factor) : factor_(factor), start_ms_(SteadyClock().tick_ms()) {}

uint32_t ScaledClock::tick_ms() {
    // At factor 4, 250 real ms after construction the tick stands 1000 above start_ms_.
    const uint32_t real = steady_.tick_ms() - start_ms_;
    return start_ms_ +
           static_cast<uint32_t>(static_cast<uint64_t>(static_cast<double>(real) * factor_));
}

void ScaledClock::sleep_ms(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms / factor_));
}

}  // namespace glintdeck
