#pragma once
// The 16 one-bit layers of the screen. The engine thread commits the frame buffer to a
// layer; the window thread composites the committed layers (display/compositor.h).

#include <atomic>
#include <cstdint>
#include <mutex>

#include "display/frame_buffer.h"
#include "display/palette.h"

namespace glintdeck {

struct LayerStore {
    // Guards `layers` and `committed`. Taken by commit_layer and around every composite.
    std::mutex screen_lock;
    uint8_t layers[kLayerCount][kFrameBufferBytes] = {};  // guarded by screen_lock
    uint8_t committed[kLayerCount] = {};                  // guarded by screen_lock
    // Advanced (release) by every commit whose picture has a set pixel; the window polls
    // it (acquire) to know when to repaint.
    std::atomic<uint32_t> change_count{0};
};

// Copies rows 0..233 of `fb` into layer `layer`, marks it committed and advances
// change_count when the picture is not blank. A layer above 15 changes nothing.
void commit_layer(LayerStore& store, const FrameBuffer& fb, uint8_t layer);

}  // namespace glintdeck
