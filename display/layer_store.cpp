#include "display/layer_store.h"

#include <cstring>

namespace glintdeck {

namespace {

// Whether rows 0..233 hold a set pixel, eight bytes at a time.
bool any_shown_pixel(const FrameBuffer& fb) {
    static_assert(kShownBytes % sizeof(uint64_t) == 0);
    uint64_t any = 0;
    for (int i = 0; i < kShownBytes; i += static_cast<int>(sizeof(uint64_t))) {
        uint64_t word;
        std::memcpy(&word, fb.bytes + i, sizeof word);
        any |= word;
    }
    return any != 0;
}

}  // namespace

void commit_layer(LayerStore& store, const FrameBuffer& fb, uint8_t layer) {
    if (layer >= kLayerCount) return;
    // The frame buffer belongs to this (the engine's) thread: looked at outside the lock.
    const bool any = any_shown_pixel(fb);
    bool picture_changed = false;
    {
        MutexLock hold(store.screen_lock);
        uint8_t* slot = store.layers[layer];
        const bool differs = std::memcmp(slot, fb.bytes, kShownBytes) != 0;
        if (differs) std::memcpy(slot, fb.bytes, kShownBytes);
        picture_changed = differs || (store.committed[layer] == 0 && any);
        store.committed[layer] = 1;
    }
    if (picture_changed) store.picture_count.fetch_add(1, std::memory_order_release);
    if (any) store.change_count.fetch_add(1, std::memory_order_release);
}

}  // namespace glintdeck
