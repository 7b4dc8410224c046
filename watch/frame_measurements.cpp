/*
 * Turns the comma-led cells of a frame's log row back into numbers, each with a flag that says
 * whether there was one.
 */
#include "watch/frame_measurements.h"

#include <charconv>

#include "export/measurement_log.h"

namespace glintdeck {

void FrameMeasurer::measure(const FrameSnapshot& frame, MeasuredValues& out) {
    cells_.clear();
    append_measurement_cells(cells_, frame);
    // Every cell follows a comma; an empty one is a value the instrument does not show.
    const char* p = cells_.data();
    const char* const end = p + cells_.size();
    for (int i = 0; i < kMeasuredValues; ++i) {
        out.shown[i] = false;
        out.value[i] = 0;
        // When the text ends early, p stays put and the remaining values are left at 0 and not
        // shown.
        if (p >= end || *p != ',') continue;
        ++p;
        const char* cell_end = p;
        while (cell_end < end && *cell_end != ',') ++cell_end;
        if (cell_end > p) {
            double v = 0;
            const auto result = std::from_chars(p, cell_end, v);
            // The whole cell must be a number: "12.5" is taken, "12.5x" counts as not shown.
            if (result.ec == std::errc() && result.ptr == cell_end) {
                out.value[i] = v;
                out.shown[i] = true;
            }
        }
        p = cell_end;
    }
}

}  // namespace glintdeck
