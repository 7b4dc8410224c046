#pragma once
// What the readout strip under the large screen says about the cursors, in the same
// volts and seconds as the CSV export of the frame: t1, t2, their difference and its
// inverse, V1, V2 and their difference on the cursors' channel, and each shown channel's
// sample at each time cursor. Formatted into fixed buffers: nothing is allocated.

#include <array>
#include <cstddef>

#include "export/frame_snapshot.h"
#include "overlay/cursor_set.h"

namespace glintdeck {

struct ChannelAtCursors {
    bool shown = false;            // the channel is on and its scale known
    bool has[2] = {false, false};  // a sample at t1, at t2 (inside the record, not "no sample")
    double volts[2] = {0, 0};
};

struct CursorReadout {
    bool times = false;  // both time cursors shown and the timebase known
    double t1 = 0, t2 = 0, dt = 0;
    bool inverse = false;  // dt != 0
    double inverse_dt = 0;
    bool levels = false;  // both voltage cursors shown and the channel's scale known
    int channel = 1;
    double v1 = 0, v2 = 0, dv = 0;
    ChannelAtCursors at[2];  // CH1, CH2
};

CursorReadout cursor_readout(const CursorSet& cursors, const FrameSnapshot& frame);

// The record column a time cursor reads, or -1 when it lies outside the record.
int cursor_column(const TimeAxis& axis, double t);

// `value` with an SI prefix and `unit`, four significant digits: "1.250 ms", "-400.0 mV",
// "0 V". Always terminated; cut short when `size` is too small.
void format_si(double value, const char* unit, char* out, size_t size);

// The strip's three lines.
struct ReadoutText {
    std::array<char, 160> times{};   // "t1 … t2 … Δt … 1/Δt …"
    std::array<char, 160> levels{};  // "CH1: V1 … V2 … ΔV …"
    std::array<char, 160> values{};  // "CH1 @t1 … @t2 …  CH2 @t1 … @t2 …"
};
void format_readout(const CursorReadout& readout, ReadoutText& text);

}  // namespace glintdeck
