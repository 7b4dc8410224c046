/*
 * Copies a finished picture into its layer under the screen lock. The bytes are ORed together on
 * the way, so a blank picture is stored without advancing change_count.
 */
#include "display/layer_store.h"

namespace glintdeck {

void commit_layer(LayerStore& store, const FrameBuffer& fb, uint8_t layer) {
    if (layer >= kLayerCount) return;
    uint8_t any = 0;
    {
        std::lock_guard<std::mutex> hold(store.screen_lock);
        uint8_t* slot = store.layers[layer];
        for (int i = 0; i < kShownBytes; ++i) {
            slot[i] = fb.bytes[i];
            any |= fb.bytes[i];
        }
        store.committed[layer] = 1;
    }
    if (any != 0) store.change_count.fetch_add(1, std::memory_order_release);
}

}  // namespace glintdeck
