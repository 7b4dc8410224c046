#pragma once
// A watch mask on the large screen: the two edges of its tube, each drawn as a reference
// trace (overlay/reference_trace.h) is, in seconds and volts under the settings in force.

#include "overlay/reference_trace.h"
#include "watch/waveform_mask.h"

namespace glintdeck {

inline constexpr uint32_t kMaskColour = 0xFF6A6A;

struct MaskEdges {
    ReferenceTrace low;
    ReferenceTrace high;
};

// The edges of `mask`'s tube for each channel it covers (the first 248 columns of a
// tube); false when it covers none.
bool mask_edges(const WaveformMask& mask, MaskEdges& out);

}  // namespace glintdeck
