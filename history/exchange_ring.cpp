/*
 * Stores exchanges in a circle of slots, where exchange n sits in slot n % capacity_ and end_
 * counts the appends so far. An append fills its slot before it advances end_, and readers check
 * their index against end_ under the same lock before they copy.
 */
#include "history/exchange_ring.h"

#include <algorithm>
#include <cstring>

namespace glintdeck {

ExchangeRing::ExchangeRing(uint32_t capacity)
    : capacity_(std::max<uint32_t>(capacity, 1)),
      slots_(make_untouched_array<Exchange>(capacity_)) {}

void ExchangeRing::append(const uint8_t* frame, int length, int32_t link_mode, uint32_t tick_ms) {
    length = std::clamp(length, 0, UsbLink::kRxBufferSize);
    const int kept = std::max(length, kDispatchedBytes);
    const MutexLock hold(lock_);
    Exchange& slot = slots_[end_ % capacity_];
    slot.tick_ms = tick_ms;
    slot.link_mode = link_mode;
    slot.length = length;
    slot.kept = kept;
    std::memcpy(slot.frame, frame, static_cast<size_t>(kept));
    ++end_;
}

uint64_t ExchangeRing::first() const {
    const MutexLock hold(lock_);
    return end_ > capacity_ ? end_ - capacity_ : 0;
}

uint64_t ExchangeRing::end() const {
    const MutexLock hold(lock_);
    return end_;
}

bool ExchangeRing::read(uint64_t index, Exchange& out) const {
    const MutexLock hold(lock_);
    // Testing index >= end_ first keeps the subtraction from wrapping. With capacity 4 and end_
    // 10, exchanges 6 to 9 are held and 5 has been overwritten.
    if (index >= end_ || end_ - index > capacity_) return false;
    const Exchange& slot = slots_[index % capacity_];
    out.tick_ms = slot.tick_ms;
    out.link_mode = slot.link_mode;
    out.length = slot.length;
    out.kept = slot.kept;
    std::memcpy(out.frame, slot.frame, static_cast<size_t>(slot.kept));
    return true;
}

bool ExchangeRing::tick_of(uint64_t index, uint32_t& tick) const {
    const MutexLock hold(lock_);
    if (index >= end_ || end_ - index > capacity_) return false;
    tick = slots_[index % capacity_].tick_ms;
    return true;
}

}  // namespace glintdeck
