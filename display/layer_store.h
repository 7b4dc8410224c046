#pragma once
// The 16 one-bit layers of the screen. The engine thread commits the frame buffer to a
// layer; the window thread composites the committed layers (display/compositor.h).

#include <atomic>
#include <cstdint>

#include "display/frame_buffer.h"
#include "display/palette.h"
#include "link/thread_annotations.h"

namespace glintdeck {

struct LayerStore {
    // Guards `layers` and `committed`. Taken by commit_layer and around every composite.
    Mutex screen_lock;
    uint8_t layers[kLayerCount][kFrameBufferBytes] GUARDED_BY(screen_lock) = {};
    uint8_t committed[kLayerCount] GUARDED_BY(screen_lock) = {};
    // Advanced (release) by every commit whose picture has a set pixel; the window polls
    // it (acquire) to know when to repaint.
    std::atomic<uint32_t> change_count{0};
    // Advanced (release) by every commit that changes what the compositor sees: different
    // bytes, or a picture with content that was not shown before. Identical re-commits (a
    // stopped trace redrawn every turn) leave it, so the window repaints only when both
    // counters have moved. Advanced before change_count, so a reader that sees the new
    // change_count (acquire) sees this one too.
    std::atomic<uint32_t> picture_count{0};
    // The state records stored by the link (SharedInstrument::state_records) when the
    // engine copied the record that the committed layers now show: stored (release) at the
    // end of each turn that drew a state record, layers and traces. A remote key is
    // answered on the screen once this reaches the record that followed its request.
    std::atomic<uint32_t> records_shown{0};
};

// Copies rows 0..233 of `fb` into layer `layer`, marks it committed and advances
// change_count when the picture is not blank, picture_count when the shown picture
// differs. A layer above 15 changes nothing.
void commit_layer(LayerStore& store, const FrameBuffer& fb, uint8_t layer)
    EXCLUDES(store.screen_lock);

}  // namespace glintdeck
