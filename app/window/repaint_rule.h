#pragma once
// When the panel's screen is repainted: on a tick of the refresh timer that sees the
// layer store's change count move and its picture count move with it. A stopped picture
// that the engine re-commits unchanged every turn costs no repaint; a blank commit that
// removed something waits, as before, for the next commit with content.

#include <cstdint>

#include "display/layer_store.h"

namespace glintdeck {

class RepaintRule {
  public:
    // True when this tick must repaint; counts the repaints asked for.
    bool due(const LayerStore& layers) {
        const uint32_t count = layers.change_count.load(std::memory_order_acquire);
        if (count == last_change_count_) return false;
        last_change_count_ = count;
        const uint32_t picture = layers.picture_count.load(std::memory_order_acquire);
        if (picture == last_picture_count_) return false;
        last_picture_count_ = picture;
        ++repaint_requests_;
        return true;
    }
    uint32_t repaint_requests() const { return repaint_requests_; }

  private:
    uint32_t last_change_count_ = 0;
    uint32_t last_picture_count_ = 0;
    uint32_t repaint_requests_ = 0;
};

}  // namespace glintdeck
