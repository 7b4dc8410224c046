#pragma once
// The small marker on rows 13..17 that shows where the horizontal position falls on the
// waveform window (x 13..263).

#include <array>
#include <cstdint>

#include "display/frame_buffer.h"

namespace glintdeck {

inline constexpr int kMarkerSprites = 10;
inline constexpr uint16_t kMarkerRow = 13;
inline constexpr uint8_t kMarkerLeftEdge = 8;   // position off the window to the left
inline constexpr uint8_t kMarkerRightEdge = 9;  // ... to the right

// 16 x 5 pixels each: bytes 0..4 the left byte, 5..9 the right byte of rows 0..4.
// Sprites 0..7 hold the marker with its point at pixel 4 + s; 8 and 9 are edge arrows.
using MarkerSprite = std::array<uint8_t, 10>;
extern const std::array<MarkerSprite, kMarkerSprites> marker_sprites;

// Sprite `sprite` at rows 13..17 of byte columns `column` and column + 1. Sprites
// outside the table draw nothing; columns outside the frame buffer are clipped.
void draw_position_marker(FrameBuffer& fb, uint8_t column, uint8_t sprite);

}  // namespace glintdeck
