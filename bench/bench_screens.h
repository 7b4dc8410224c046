/*
 * Builds a layer store by drawing one layer at a time into a single scratch frame buffer and
 * committing it before the next is drawn.
 */
#pragma once
// The screens the benchmarks draw: one laid out like the instrument's (frame, menu panel,
// graticule, two traces, status text).

#include <memory>

#include "display/layer_store.h"

namespace glintdeck::bench {

// Clearing after the commit lets the next layer start empty; otherwise it would also carry this
// one's pixels.
inline void commit(LayerStore& store, FrameBuffer& fb, uint8_t layer) {
    commit_layer(store, fb, layer);
    clear_frame_buffer(fb);
}

inline std::unique_ptr<LayerStore> instrument_like_screen() {
    auto store = std::make_unique<LayerStore>();
    FrameBuffer fb;
    for (uint8_t layer = 0; layer <= 12; ++layer) commit(*store, fb, layer);  // start-up
    for (int x = 0; x < kScreenWidth; ++x) {
        for (int y : {0, 17, 218, 233}) fb.set_pixel(x, y);
    }
    commit(*store, fb, 12);
    for (int y = 18; y <= 218; ++y) {
        for (int x = 264; x < kScreenWidth; ++x) {
            // Cells of 8 by 9 pixels, every third one blank: at y = 18, x = 264 gives 2 + 33 = 35
            // (set), x = 272 gives 36 (blank).
            if ((y / 9 + x / 8) % 3 != 0) fb.set_pixel(x, y);  // text-like menu panel
        }
    }
    commit(*store, fb, 11);
    for (int y = 18; y <= 218; ++y) {
        for (int x = 13; x <= 263; ++x) {
            // Lines every 25 pixels, dots every 5; the 250 by 200 span puts lines on all four
            // edges.
            if ((x - 13) % 25 == 0 || (y - 18) % 25 == 0 ||
                ((x - 13) % 5 == 0 && (y - 18) % 5 == 0))
                fb.set_pixel(x, y);
        }
    }
    commit(*store, fb, 10);
    // A square wave: y is 78 for x = 13 to 24, then 158 for 25 to 49.
    for (int x = 13; x <= 263; ++x) fb.set_pixel(x, 118 + (x % 50 < 25 ? -40 : 40));
    commit(*store, fb, 6);
    for (int x = 13; x <= 263; ++x) fb.set_pixel(x, 30 + x / 2);
    commit(*store, fb, 1);
    for (int y = 220; y < 230; ++y) {
        for (int x = 0; x < 120; ++x) {
            if ((x + y) % 3 == 0) fb.set_pixel(x, y);
        }
    }
    commit(*store, fb, 0);
    return store;
}

}  // namespace glintdeck::bench
