#pragma once
// The 16 one-bit layers of the screen, their palette and the compositor. The engine thread
// commits the frame buffer to a layer; the window thread composites the committed layers
// into a colour picture (lowest layer number on top) for the screen, saving and printing.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "display/frame_buffer.h"

namespace glintdeck {

inline constexpr int kLayerCount = 16;

// Colours as 0x00RRGGBB (the QImage RGB32 order), not the COLORREF byte order.
struct LayerColours {
    uint32_t screen;
    uint32_t print;
};

enum class ColourColumn : uint8_t { screen, print };

extern const LayerColours layer_palette[kLayerCount];

struct LayerStore {
    // Guards `layers` and `committed`. Taken by commit_layer and around every composite.
    std::mutex screen_lock;
    uint8_t layers[kLayerCount][kFrameBufferBytes] = {};  // guarded by screen_lock
    uint8_t committed[kLayerCount] = {};                  // guarded by screen_lock
    // Advanced (release) by every commit whose picture has a set pixel; the window polls
    // it (acquire) to know when to repaint.
    std::atomic<uint32_t> change_count{0};
    // Advanced (release) by every commit that changes what the compositor sees: different
    // bytes, or a picture with content that was not shown before. Identical re-commits (a
    // stopped trace redrawn every turn) leave it, so the window repaints only when both
    // counters have moved. Advanced before change_count, so a reader that sees the new
    // change_count (acquire) sees this one too.
    std::atomic<uint32_t> picture_count{0};
};

// Copies rows 0..233 of `fb` into layer `layer`, marks it committed and advances
// change_count when the picture is not blank, picture_count when the shown picture
// differs. A layer above 15 changes nothing.
void commit_layer(LayerStore& store, const FrameBuffer& fb, uint8_t layer);

// A 320 x 234 RGB32 picture (0x00RRGGBB per pixel, rows top to bottom) that
// composite_into fills; `stride` is in pixels.
struct RgbSurface {
    uint32_t* pixels;
    int stride;
};

// For each of the 320 x 234 positions, the pixel takes the colour (from `column`) of the
// lowest-numbered committed layer whose bit is set there; positions owned by no layer
// keep what the surface held. The caller holds store.screen_lock.
void composite_into(const LayerStore& store, RgbSurface surface, ColourColumn column);

// The same rule found pixel by pixel, searching the layers from 0 upwards. Slow; kept as
// the oracle the byte-wise compositor is tested and measured against.
void composite_into_reference(const LayerStore& store, RgbSurface surface, ColourColumn column);

// The whole 320 x 234 picture as the screen, saving and printing show it: takes
// store.screen_lock, fills the surface with `background` (0x00RRGGBB) and composites.
void paint_picture(LayerStore& store, RgbSurface surface, ColourColumn column, uint32_t background);

}  // namespace glintdeck
