#pragma once
// Turning sample records into trace pixels: the pair drawer, the single-value column drawer
// and its members, and the clean-up that orders each column's two values. The drawers only
// draw into the frame buffer; the engine commits the trace, math or spectrum layer.

#include <cstdint>

#include "display/frame_buffer.h"
#include "link/instrument_data.h"

namespace glintdeck {

// The work buffer the engine lends the wave drawers (math points, resampled rows, spectrum
// columns): two rows, row 2 at work + 256.
inline constexpr int kWorkBufferSize = 2 * kSampleRowSize;

enum class Joins : uint8_t { solid, dotted };

// Reorders the 256 value pairs of a 512-byte sample record in place.
void order_sample_pairs(uint8_t* record);

// Pair drawer: columns 0..247 of the record (row 2 at record + row_distance, 248 or 256)
// are ORed into the frame buffer. Neither clears nor commits.
void draw_trace(FrameBuffer& fb, const uint8_t* record, int row_distance);

// Single-value column drawer on `count` values (248 or 251; anything above 251 draws 251):
// clears rows 0..233 first and stores its columns into rows 19..217. Commits nothing.
void draw_columns(FrameBuffer& fb, const uint8_t* values, int count, Joins joins);

// Members of the column drawer: a roll trace and the math trace on 248 solid columns, the
// spectrum on 251 columns, solid at the timebase of its samples and dotted at another.
void draw_roll_trace(FrameBuffer& fb, const uint8_t* values);
void draw_math_trace(FrameBuffer& fb, const uint8_t* points);
void draw_spectrum_current(FrameBuffer& fb, const uint8_t* points);
void draw_spectrum_other(FrameBuffer& fb, const uint8_t* points);

}  // namespace glintdeck
