/*
 * Converts the raw sample bytes of a frame into time and voltage columns held as integers with one
 * decimal exponent per column, so that scaling and the math trace stay exact. Live traces use the
 * current state record, and each stored trace uses the settings saved with it. Samples lie newest
 * first in a record, so every reader goes through column_of_row to put them in time order. The two
 * functions for remote queries skip the table and compute doubles from the same scales.
 */
#include "export/waveform_table.h"

#include <algorithm>
#include <cmath>

namespace glintdeck {

namespace {

// Row lookups reach sample column 247, which must lie within a stored row.
static_assert(kExportedColumns <= kStoredRowSize);

// The result fits in 64 bits for n up to 18.
int64_t power_of_ten(int n) {
    int64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

DataColumn empty_column(std::string name) {
    DataColumn column;
    column.name = std::move(name);
    // Zero is a valid reading, so gaps need their own marker and the array cannot simply stay
    // zeroed.
    column.counts.fill(kNoValue);
    return column;
}

// The time of every row for a record taken with `settings`.
DataColumn time_column(std::string name, const StateRecord& settings,
                       std::optional<int64_t> interval) {
    DataColumn column = empty_column(std::move(name));
    if (!interval) return column;
    // As many decimals as the interval and the horizontal position need.
    int zeros = decimal_zeros(*interval, -kTimeExponent);
    // Counts share the trailing zeros common to both terms, which keeps the division below exact.
    // An interval of 400 alone would allow 2 zeros, but a position of 40 allows only 1, so the
    // column counts whole nanoseconds. Roll times do not contain the position, so it is left out
    // there.
    if (!is_roll_timebase(settings.timebase)) {
        zeros = std::min(zeros, decimal_zeros(horizontal_position_tenth_ns(settings), zeros));
    }
    const int64_t divisor = power_of_ten(zeros);
    column.exponent = kTimeExponent + zeros;
    for (int k = 0; k < kExportedColumns; ++k) {
        column.counts[k] = column_time_tenth_ns(settings, *interval, column_of_row(k)) / divisor;
    }
    return column;
}

// Volts of every row of a record (row 1 of a sample or stored record) with `settings`.
DataColumn volts_column(std::string name, const StateRecord& settings, int channel,
                        const uint8_t* row, bool on) {
    DataColumn column = empty_column(std::move(name));
    const auto scale = channel_scale(settings, channel);
    // A channel that is off or has no known scale still yields a named column, only without
    // values, so the columns after it keep their places.
    if (!on || !scale) return column;
    column.exponent = scale->exponent;
    for (int k = 0; k < kExportedColumns; ++k) {
        // With zero level 125, step 2 and exponent -2, a sample of 100 gives the count 25 * 2 =
        // 50, which is 0.50 V. A sample of 0 leaves the row empty.
        if (const auto v = sample_volts(*scale, row[column_of_row(k)])) column.counts[k] = v->count;
    }
    return column;
}

// CH1 and CH2 combined sample by sample, as the math trace combines them.
DataColumn math_column(const DataColumn& ch1, const DataColumn& ch2, MathOperation op) {
    DataColumn column = empty_column("math_V");
    // Both channels are brought to the finer exponent before they are combined. Counts of 50 at -2
    // and 3 at -1 become 50 and 30, so their sum is 80 at -2, or 0.80 V.
    column.exponent = std::min(ch1.exponent, ch2.exponent);
    const int64_t f1 = power_of_ten(ch1.exponent - column.exponent);
    const int64_t f2 = power_of_ten(ch2.exponent - column.exponent);
    for (int k = 0; k < kExportedColumns; ++k) {
        // A gap in either channel is a gap in the result.
        if (!ch1.has(k) || !ch2.has(k)) continue;
        const int64_t a = ch1.counts[k] * f1, b = ch2.counts[k] * f2;
        column.counts[k] = op == MathOperation::sum             ? a + b
                           : op == MathOperation::ch1_minus_ch2 ? a - b
                                                                : b - a;
    }
    return column;
}

bool stored_filled(const uint8_t* record) {
    return record[kStoredEmptyFlag] == 0;
}

}  // namespace

std::optional<MathOperation> math_operation(const StateRecord& state) {
    if (state.xy_mode != 0 || is_roll_timebase(state.timebase)) return std::nullopt;
    // Masking bit 6 makes 0x41 select the same operation as 1.
    switch (state.math_mode & ~0x40) {
        case 0:
            return MathOperation::sum;
        case 1:
            return MathOperation::ch1_minus_ch2;
        case 2:
            return MathOperation::ch2_minus_ch1;
        default:
            return std::nullopt;
    }
}

WaveformTable build_waveform_table(const FrameSnapshot& frame) {
    WaveformTable table;
    const StateRecord& s = frame.state;
    TraceGroup& live = table.live;
    live.interval_tenth_ns = sample_interval_tenth_ns(s.timebase);
    live.time = time_column("time_s", s, live.interval_tenth_ns);
    // The spectrum display shows no channel trace, and its frames bring spectrum input, not
    // channel samples.
    const bool traces = s.math_mode != 3 && s.math_mode != 4;
    // Both columns are added even when a channel is off, because the math column below and other
    // users of the table find CH1 and CH2 by position.
    live.volts.push_back(volts_column("ch1_V", s, 1, frame.ch1_samples, traces && s.ch1_on != 0));
    live.volts.push_back(volts_column("ch2_V", s, 2, frame.ch2_samples, traces && s.ch2_on != 0));
    if (const auto op = math_operation(s); op && s.ch1_on != 0 && s.ch2_on != 0) {
        // The math column is complete before push_back can reallocate the vector, so the
        // references to its first two elements are valid while they are read.
        live.volts.push_back(math_column(live.volts[0], live.volts[1], *op));
    }
    for (int j = 0; j < kStoredSlots; ++j) {
        const bool ch1 = stored_filled(frame.stored_ch1[j]);
        const bool ch2 = stored_filled(frame.stored_ch2[j]);
        // Skipped slots leave no placeholder, so an index into table.stored is not a slot number;
        // only the name prefix keeps it, as slot index 2 becomes "ref3_".
        if (s.ref_shown[j] == 0 || (!ch1 && !ch2)) continue;
        const StateRecord& saved = frame.stored_settings[j];
        const std::string prefix = "ref" + std::to_string(j + 1) + "_";
        TraceGroup group;
        group.interval_tenth_ns = sample_interval_tenth_ns(saved.timebase);
        group.time = time_column(prefix + "time_s", saved, group.interval_tenth_ns);
        if (ch1)
            group.volts.push_back(
                volts_column(prefix + "ch1_V", saved, 1, frame.stored_ch1[j], true));
        if (ch2)
            group.volts.push_back(
                volts_column(prefix + "ch2_V", saved, 2, frame.stored_ch2[j], true));
        table.stored.push_back(std::move(group));
    }
    return table;
}

std::vector<double> channel_volts(const FrameSnapshot& frame, int channel) {
    const bool on = (channel == 1 ? frame.state.ch1_on : frame.state.ch2_on) != 0;
    const auto scale = channel_scale(frame.state, channel);
    if (!on || !scale) return {};
    const uint8_t* row = channel == 1 ? frame.ch1_samples : frame.ch2_samples;
    std::vector<double> volts(kExportedColumns);
    for (int k = 0; k < kExportedColumns; ++k) {
        const auto v = sample_volts(*scale, row[column_of_row(k)]);
        // NaN keeps the vector at full length, so an index still corresponds to a fixed time.
        volts[k] = v ? to_double(v->count, v->exponent) : std::nan("");
    }
    return volts;
}

// Needs only a known scale and timebase, so a channel that is off still has a preamble.
std::optional<WaveformPreamble> waveform_preamble(const FrameSnapshot& frame, int channel) {
    const auto scale = channel_scale(frame.state, channel);
    const auto interval = sample_interval_tenth_ns(frame.state.timebase);
    if (!scale || !interval) return std::nullopt;
    WaveformPreamble p;
    p.x_increment = to_double(*interval, kTimeExponent);
    // Row 0 is sample column 247: at roll timebase 22, with 4 ms a sample, the origin is -247 * 4
    // ms = -0.988 s.
    p.x_origin =
        to_double(column_time_tenth_ns(frame.state, *interval, column_of_row(0)), kTimeExponent);
    p.y_increment = to_double(scale->step, scale->exponent);
    p.y_reference = scale->zero;
    return p;
}

}  // namespace glintdeck
