#pragma once
// Polls a condition that another thread makes true, for tests that run the real threads.

#include <chrono>
#include <functional>
#include <thread>

namespace glintdeck {

// True as soon as `done` holds, false when `limit` passes first (it is asked once more
// at the end, so a condition met just in time counts).
inline bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

}  // namespace glintdeck
