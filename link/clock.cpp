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

}  // namespace glintdeck
