#pragma once
// The compositor: turns the committed layers into a colour picture (lowest layer number on
// top) for the screen, saving and printing alike.

#include <cstdint>

#include "display/layer_store.h"
#include "display/palette.h"

namespace glintdeck {

// A 320 x 234 RGB32 picture (0x00RRGGBB per pixel, rows top to bottom) that
// composite_into fills; `stride` is in pixels.
struct RgbSurface {
    uint32_t* pixels;
    int stride;
};

// For each of the 320 x 234 positions, the pixel takes the colour (from `column`) of the
// lowest-numbered committed layer whose bit is set there; positions owned by no layer
// keep what the surface held. The caller holds store.screen_lock.
void composite_into(const LayerStore& store, RgbSurface surface, ColourColumn column)
    REQUIRES(store.screen_lock);

// The same rule as a first version would find it: 64 pixels at a time, the committed layers
// top down with a mask of the pixels still open, writing the set bits one by one. The
// plain form composite_into is measured against (display/compositor_reference.cpp).
void composite_into_reference(const LayerStore& store, RgbSurface surface, ColourColumn column)
    REQUIRES(store.screen_lock);

// The rule found pixel by pixel, searching the layers from 0 upwards. Slow; kept as the
// oracle the tests compare both faster forms with.
void composite_into_naive(const LayerStore& store, RgbSurface surface, ColourColumn column)
    REQUIRES(store.screen_lock);

// The whole 320 x 234 picture as the screen, saving and printing show it: takes
// store.screen_lock, fills the surface with `background` (0x00RRGGBB) and composites.
void paint_picture(LayerStore& store, RgbSurface surface, ColourColumn column, uint32_t background)
    EXCLUDES(store.screen_lock);

}  // namespace glintdeck
