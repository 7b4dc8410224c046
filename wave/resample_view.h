#pragma once
// The resampler behind a stopped picture, and the view mapping it resamples through.

#include <cstdint>

#include "wave/trace_plot.h"

namespace glintdeck {

// The resampling window that lets a stopped picture follow later setting changes:
// `x_left` and `x_right` are the positions in a 256-entry sample row that fall on the first
// and the last of the 251 trace columns; the tops and bottoms are the sample values that
// map to the display values 27 and 227. The defaults are the identity.
struct ViewMapping {
    float x_left = 0.0f;
    float x_right = 250.0f;
    float ch1_top = 27.0f;
    float ch1_bottom = 227.0f;
    float ch2_top = 27.0f;
    float ch2_bottom = 227.0f;
};

// Resamples `record` through the view mapping's x window and the channel's top and bottom
// into columns 0..250 of both rows of `work` (row 2 at work + 256).
void resample_view(uint8_t* work, const uint8_t* record, float top, float bottom,
                   const ViewMapping& view);

}  // namespace glintdeck
