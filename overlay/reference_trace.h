#pragma once
// A reference trace over the live screen: the channels of a frame in seconds and volts,
// from a CSV file of our own export or from a frame pinned on the screen, drawn at the
// settings in force so that it keeps its volts and seconds when they change.

#include <cstdint>
#include <string>
#include <string_view>

#include "export/frame_snapshot.h"
#include "overlay/persistence.h"

namespace glintdeck {

inline constexpr int kReferencePoints = 248;
inline constexpr uint32_t kReferenceColour = 0xFF50E0;

struct ReferenceTrace {
    int points = 0;  // 0: no reference
    double time_s[kReferencePoints] = {};
    bool has[2][kReferencePoints] = {};  // CH1, CH2
    double volts[2][kReferencePoints] = {};

    bool empty() const { return points == 0; }
};

// The shown channels of `frame`, as its CSV export has them; false (and `out` empty) when
// the frame has neither a known timebase nor a shown channel.
bool reference_from_frame(const FrameSnapshot& frame, ReferenceTrace& out);

// The time_s, ch1_V and ch2_V columns of a CSV file written by the export (its "# " header
// lines are skipped; other columns are ignored). Empty with a one-line reason in `error`
// for a text without a time_s column and a channel column, a cell that is not a number,
// or more rows than a frame has.
bool reference_from_csv(std::string_view text, ReferenceTrace& out, std::string& error);

// Draws the reference into the instrument-sized `picture` under the settings `now`: each
// point where its time and volts lie, consecutive points joined, clipped to the grid, and
// under the live traces (a pixel in a trace's colour keeps it).
void draw_reference(const ReferenceTrace& reference, const StateRecord& now, ScreenPixels picture,
                    uint32_t colour = kReferenceColour);

}  // namespace glintdeck
