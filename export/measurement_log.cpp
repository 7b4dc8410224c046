/*
 * Computes the measurements of both channels and writes them as one CSV row per frame.
 * channel_cells scans the samples once for the range, sum and squares, then derives times and
 * voltages from them. Whichever way it goes, it writes exactly kKinds cells, each led by its own
 * comma, so the row stays aligned with measurement_column_names. A new measurement therefore needs
 * a change in the name table, kKinds and the cell order together.
 */
#include "export/measurement_log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "export/header_fields.h"
#include "export/waveform_scales.h"
#include "measure/sample_lengths.h"

namespace glintdeck {

namespace {

constexpr int kAmplitudeGate = 10;   // time measurements need more than this range
constexpr int kFrequencyDigits = 4;  // the instrument's readouts show four digits

constexpr const char* kKindColumns[] = {"frequency_Hz", "period_s",         "fall_time_s",
                                        "rise_time_s",  "positive_width_s", "negative_width_s",
                                        "rms_V",        "peak_to_peak_V",   "mean_V",
                                        "maximum_V",    "minimum_V"};
constexpr int kKinds = 11;

bool measured_display(const StateRecord& s) {
    return !is_roll_timebase(s.timebase) && s.xy_mode == 0 && s.math_mode != 3 && s.math_mode != 4;
}

void cell_fixed(std::string& out, int64_t count, int exponent) {
    out.push_back(',');
    append_fixed_trimmed(out, count, exponent);
}

void empty_cells(std::string& out, int n) {
    out.append(static_cast<size_t>(n), ',');
}

// A time of `samples` sample intervals, or an empty cell for 0.
void length_cell(std::string& out, uint8_t samples, bool gate, int64_t interval) {
    if (!gate || samples == 0) return out.push_back(',');
    // For example, 5 samples at an interval of 1000 tenths of a nanosecond give 5000, written as
    // 0.0000005.
    cell_fixed(out, samples * interval, kTimeExponent);
}

void channel_cells(std::string& out, const FrameSnapshot& frame, int channel) {
    const StateRecord& s = frame.state;
    const bool on = (channel == 1 ? s.ch1_on : s.ch2_on) != 0;
    const auto scale = channel_scale(s, channel);
    const auto interval = sample_interval_tenth_ns(s.timebase);
    if (!on || !scale || !interval || !measured_display(s)) return empty_cells(out, kKinds);
    const uint8_t* samples = channel == 1 ? frame.ch1_samples : frame.ch2_samples;
    uint8_t lo = 255, hi = 0;
    uint32_t sum = 0, squares = 0;
    for (int i = 0; i < kMeasuredSamples; ++i) {
        const uint8_t v = samples[i];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v;
        // The squares are taken about the zero line, not the mean, so the RMS includes any DC
        // offset.
        const int d = v - scale->zero;
        squares += static_cast<uint32_t>(d * d);
    }
    // The range must exceed the gate: a difference of 10 leaves the time cells empty, 11 fills
    // them. The voltage cells don't depend on it.
    const bool gate = hi - lo > kAmplitudeGate;
    const Cycles cycles = gate ? find_cycles(samples, lo, hi) : Cycles{};
    if (cycles.count != 0 && cycles.span != 0) {
        // Dividing the whole span by the cycle count averages the period: 3 cycles over 150
        // samples of 1 us give 50 us and 20000 Hz. The test above keeps both divisions away from
        // zero.
        const double period = to_double(cycles.span * *interval, kTimeExponent) / cycles.count;
        out.push_back(',');
        append_significant(out, 1.0 / period, kFrequencyDigits);
        out.push_back(',');
        append_significant(out, period, kFrequencyDigits);
    } else {
        empty_cells(out, 2);
    }
    length_cell(out, fall_time_samples(samples, lo, hi), gate, *interval);
    length_cell(out, rise_time_samples(samples, lo, hi), gate, *interval);
    length_cell(out, positive_width_samples(samples, lo, hi), gate, *interval);
    length_cell(out, negative_width_samples(samples, lo, hi), gate, *interval);
    // Levels in sample units, rounded as the instrument rounds them.
    const auto volts = [&](int units) { cell_fixed(out, units * scale->step, scale->exponent); };
    // Both steps round down: a mean square of 30 has the root 5.47 and counts as 5 units.
    volts(static_cast<int>(std::sqrt(static_cast<double>(squares / kMeasuredSamples))));
    volts(hi - lo);
    // Adding half the sample count rounds the mean to the nearest unit, so 100.5 becomes 101.
    volts(scale->zero - static_cast<int>((sum + kMeasuredSamples / 2) / kMeasuredSamples));
    // Low sample values are high voltages, so the maximum comes from lo and the minimum from hi.
    // With zero at 127, a lo of 77 is +50 steps.
    volts(scale->zero - lo);
    volts(scale->zero - hi);
}

}  // namespace

std::string measurement_column_names() {
    std::string names = "frame,time_s";
    for (const char* ch : {"ch1_", "ch2_"}) {
        for (const char* kind : kKindColumns) names.append(",").append(ch).append(kind);
    }
    return names;
}

void append_measurement_cells(std::string& out, const FrameSnapshot& frame) {
    channel_cells(out, frame, 1);
    channel_cells(out, frame, 2);
}

HeaderFields MeasurementLog::start_fields(const FrameSnapshot& first) const {
    return settings_fields(first.state);
}

std::string MeasurementLog::column_names() const {
    return measurement_column_names();
}

void MeasurementLog::append_rows(std::string& out, const FrameSnapshot& frame,
                                 uint64_t elapsed_ms) {
    // A 64-bit number has at most 20 digits, which leaves room for the comma and the terminator.
    char number[24];
    const int n = std::snprintf(number, sizeof number, "%llu,",
                                static_cast<unsigned long long>(frame.frame_number));
    out.append(number, static_cast<size_t>(n));
    // No comma follows the time, because the first measurement cell brings its own.
    append_fixed(out, static_cast<int64_t>(elapsed_ms), -3);
    append_measurement_cells(out, frame);
    out.push_back('\n');
}

}  // namespace glintdeck
