#pragma once
// Crafted frames for the overlay tests: both channels on, stored slots empty, and a ramp of
// samples so that every column holds a different value.

#include <string>

#include "export/frame_snapshot.h"
#include "export/waveform_table.h"
#include "link/instrument_data.h"

namespace glintdeck::test {

inline ExportContext overlay_context() {
    return {"glintdeck 1.0", "simulated KR-730", "2027-01-03T06:00:00Z"};
}

inline FrameSnapshot ramp_frame() {
    FrameSnapshot frame;
    for (int j = 0; j < kStoredSlots; ++j) {
        frame.stored_ch1[j][kStoredEmptyFlag] = 1;
        frame.stored_ch2[j][kStoredEmptyFlag] = 1;
    }
    frame.state.ch2_on = 1;
    for (int i = 0; i < kExportedColumns; ++i) {
        frame.ch1_samples[i] = static_cast<uint8_t>(40 + (i * 7) % 170);
        frame.ch2_samples[i] = static_cast<uint8_t>(200 - (i * 3) % 150);
    }
    return frame;
}

}  // namespace glintdeck::test
