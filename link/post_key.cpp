#include "link/usb_link.h"

namespace glintdeck {

void post_key(const std::atomic<int32_t>& link_mode, KeyPosting& keys, uint8_t code) {
    if (link_mode.load(std::memory_order_acquire) == kOffline) return;
    // The code goes first; the release on the counter publishes it to the link thread,
    // which loads the counter with acquire before it reads the code.
    keys.pending_key_code.store(code, std::memory_order_relaxed);
    keys.key_counter.fetch_add(1, std::memory_order_release);
}

}  // namespace glintdeck
