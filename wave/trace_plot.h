#pragma once
// Turning sample records into trace pixels: the pair drawer, the single-value column drawer
// and its members, the clean-up that orders each column's two values, and the resampler
// that lets a stopped picture follow the view mapping.

#include <cstdint>

#include "display/engine/turn_context.h"

namespace glintdeck {

enum class Joins : uint8_t { solid, dotted };

// Reorders the 256 value pairs of a 512-byte sample record in place.
void order_sample_pairs(uint8_t* record);

// Pair drawer: columns 0..247 of the record (row 2 at record + row_distance, 248 or 256)
// are ORed into the frame buffer. Neither clears nor commits.
void draw_trace(FrameBuffer& fb, const uint8_t* record, int row_distance);

// Single-value column drawer on `count` values (248 or 251; anything above 251 draws 251):
// clears rows 0..233 first and stores its columns into rows 19..217. Commits nothing.
void draw_columns(FrameBuffer& fb, const uint8_t* values, int count, Joins joins);

// Members of the column drawer.
void draw_roll_trace(TurnContext& ctx, uint8_t layer, const uint8_t* values);
void draw_math_trace(FrameBuffer& fb, const uint8_t* points);
void draw_spectrum_current(TurnContext& ctx, const uint8_t* points);
void draw_spectrum_other(TurnContext& ctx, const uint8_t* points);

// Resamples `record` through the view mapping's x window and the channel's top and bottom
// into columns 0..250 of both rows of `work` (row 2 at work + 256).
void resample_view(uint8_t* work, const uint8_t* record, float top, float bottom,
                   const ViewMapping& view);

}  // namespace glintdeck
