/*
 * Turns the cursor positions and one frame snapshot into numbers, then into the text lines of the
 * readout strip. cursor_readout derives the time axis once, takes differences between cursor pairs
 * and looks up each channel's sample under the time cursors; format_readout prints that result
 * through format_si. Flags in the result tell the formatter which numbers are valid, so the
 * numbers must not be read without them. No state is kept between calls.
 */
#include "overlay/cursor_readout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "export/waveform_scales.h"
#include "export/waveform_table.h"

namespace glintdeck {

namespace {

bool channel_shown(const StateRecord& s, int channel) {
    // As the export: the spectrum display shows no channel trace.
    const bool traces = s.math_mode != 3 && s.math_mode != 4;
    return traces && (channel == 1 ? s.ch1_on : s.ch2_on) != 0;
}

ChannelAtCursors channel_at(const FrameSnapshot& frame, int channel, const TimeAxis& axis,
                            const CursorSet& cursors) {
    ChannelAtCursors at;
    const auto scale = channel_scale(frame.state, channel);
    // An early return leaves every flag false, so the channel is left out of the strip altogether.
    if (!channel_shown(frame.state, channel) || !scale || !axis.known) return at;
    at.shown = true;
    const uint8_t* row = channel == 1 ? frame.ch1_samples : frame.ch2_samples;
    for (int i = 0; i < 2; ++i) {
        const int column = cursor_column(axis, cursors.time_s[i]);
        // A cursor off the record leaves its flag false while the channel stays shown, and the
        // strip prints "--" for it.
        if (column < 0) continue;
        if (const auto v = sample_volts(*scale, row[column])) {
            at.has[i] = true;
            at.volts[i] = to_double(v->count, v->exponent);
        }
    }
    return at;
}

struct Prefix {
    double factor;
    const char* name;
};
// Sorted from large to small because format_si takes the first entry that fits; the last one also
// serves values too small for any.
constexpr Prefix kPrefixes[] = {{1e9, "G"},  {1e6, "M"},  {1e3, "k"},  {1, ""},
                                {1e-3, "m"}, {1e-6, "µ"}, {1e-9, "n"}, {1e-12, "p"}};

}  // namespace

int cursor_column(const TimeAxis& axis, double t) {
    if (!axis.known) return -1;
    // Rounding comes before the range check, so a time up to half a column outside the record
    // still reads the edge sample: -0.4 gives column 0, -0.6 gives -1.
    const double column = std::round(column_of_time(axis, t));
    if (column < 0 || column > kLastGridColumn) return -1;
    return static_cast<int>(column);
}

CursorReadout cursor_readout(const CursorSet& cursors, const FrameSnapshot& frame) {
    CursorReadout r;
    const TimeAxis axis = time_axis(frame.state);
    r.times = axis.known && cursors.is_shown(CursorId::t1) && cursors.is_shown(CursorId::t2);
    if (r.times) {
        r.t1 = cursors.time_s[0];
        r.t2 = cursors.time_s[1];
        r.dt = r.t2 - r.t1;
        // Coinciding cursors have no inverse; the flag avoids a division by zero and makes the
        // strip print "--".
        r.inverse = r.dt != 0;
        if (r.inverse) r.inverse_dt = 1 / r.dt;
    }
    r.channel = cursors.channel;
    r.levels = volt_axis(frame.state, cursors.channel).known && cursors.is_shown(CursorId::v1) &&
               cursors.is_shown(CursorId::v2);
    if (r.levels) {
        r.v1 = cursors.volts[0];
        r.v2 = cursors.volts[1];
        r.dv = r.v2 - r.v1;
    }
    for (int c = 0; c < 2; ++c) r.at[c] = channel_at(frame, c + 1, axis, cursors);
    return r;
}

void format_si(double value, const char* unit, char* out, size_t size) {
    if (size == 0) return;
    const double magnitude = std::fabs(value);
    if (magnitude == 0 || !std::isfinite(value)) {
        std::snprintf(out, size, std::isfinite(value) ? "0 %s" : "-- %s", unit);
        return;
    }
    // Starts at pico for magnitudes below every threshold: 5e-14 s prints as "0.050 ps".
    const Prefix* chosen = &kPrefixes[std::size(kPrefixes) - 1];
    for (const Prefix& p : kPrefixes) {
        // A little below 1 still counts as 1: 999.99996 mV reads 1.000 V.
        if (magnitude >= p.factor * 0.99995) {
            chosen = &p;
            break;
        }
    }
    const double scaled = value / chosen->factor;
    const double a = std::fabs(scaled);
    // The limits sit where rounding would add a digit: 9.9996 with three decimals would print as
    // 10.000, so it gets two and prints as 10.00.
    const int decimals = a >= 99.995 ? 1 : a >= 9.9995 ? 2 : 3;
    std::snprintf(out, size, "%.*f %s%s", decimals, scaled, chosen->name, unit);
}

void format_readout(const CursorReadout& r, ReadoutText& text) {
    char a[24], b[24], c[24], d[24];
    // Emptied first, so a line whose readings are unavailable ends up blank instead of keeping old
    // text.
    text.times[0] = text.levels[0] = text.values[0] = '\0';
    if (r.times) {
        format_si(r.t1, "s", a, sizeof a);
        format_si(r.t2, "s", b, sizeof b);
        format_si(r.dt, "s", c, sizeof c);
        if (r.inverse)
            format_si(r.inverse_dt, "Hz", d, sizeof d);
        else
            std::snprintf(d, sizeof d, "--");
        std::snprintf(text.times.data(), text.times.size(), "t1 %s   t2 %s   Δt %s   1/Δt %s", a, b,
                      c, d);
    }
    if (r.levels) {
        format_si(r.v1, "V", a, sizeof a);
        format_si(r.v2, "V", b, sizeof b);
        format_si(r.dv, "V", c, sizeof c);
        std::snprintf(text.levels.data(), text.levels.size(), "CH%d   V1 %s   V2 %s   ΔV %s",
                      r.channel, a, b, c);
    }
    size_t used = 0;
    for (int ch = 0; ch < 2 && r.times; ++ch) {
        const ChannelAtCursors& at = r.at[ch];
        if (!at.shown) continue;
        if (at.has[0])
            format_si(at.volts[0], "V", a, sizeof a);
        else
            std::snprintf(a, sizeof a, "--");
        if (at.has[1])
            format_si(at.volts[1], "V", b, sizeof b);
        else
            std::snprintf(b, sizeof b, "--");
        const int n = std::snprintf(text.values.data() + used, text.values.size() - used,
                                    "%sCH%d @t1 %s  @t2 %s", used != 0 ? "   " : "", ch + 1, a, b);
        if (n < 0) break;
        // snprintf returns the length it wanted, which can exceed the space left. The clamp keeps
        // the next write position inside the array and the remaining size at least 1.
        used = std::min(text.values.size() - 1, used + static_cast<size_t>(n));
    }
}

}  // namespace glintdeck
