#pragma once
// When the back end looks at the bus for the instrument while none is open: at most once
// per interval, so that the link's offline cycle (a failed call every 300 ms) costs next to
// nothing, and shortly after a hotplug arrival, once udev has had time to grant access
// (looking at once would find the device but not yet the permission, and warn for
// nothing). Tick arithmetic is modulo 2^32, like the tick itself.

#include <cstdint>

namespace glintdeck {

class RescanSchedule {
  public:
    static constexpr uint32_t kIntervalMs = 1000;
    static constexpr uint32_t kArrivalSettleMs = 300;

    void scanned(uint32_t now) {
        last_scan_ = now;
        arrival_pending_ = false;
    }
    void arrival(uint32_t now) {
        arrival_pending_ = true;
        arrival_ = now;
    }
    bool due(uint32_t now) const {
        if (arrival_pending_ && now - arrival_ >= kArrivalSettleMs) return true;
        return now - last_scan_ >= kIntervalMs;
    }

  private:
    uint32_t last_scan_ = 0;
    uint32_t arrival_ = 0;
    bool arrival_pending_ = false;
};

}  // namespace glintdeck
