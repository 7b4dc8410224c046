/*
 * Derives the time and voltage axes from the settings and converts along them in both directions.
 * Each pair of conversions is inverse, and they divide by the interval or step, so callers must
 * check `known` first.
 */
#include "overlay/screen_axes.h"

#include "export/waveform_scales.h"

namespace glintdeck {

namespace {

constexpr double kTenthNs = 1e-10;

}  // namespace

TimeAxis time_axis(const StateRecord& state) {
    TimeAxis axis;
    const auto interval = sample_interval_tenth_ns(state.timebase);
    if (!interval || *interval <= 0) return axis;
    axis.known = true;
    axis.roll = is_roll_timebase(state.timebase);
    axis.interval_s = static_cast<double>(*interval) * kTenthNs;
    axis.position_s = static_cast<double>(horizontal_position_tenth_ns(state)) * kTenthNs;
    return axis;
}

VoltAxis volt_axis(const StateRecord& state, int channel) {
    VoltAxis axis;
    const auto scale = channel_scale(state, channel);
    if (!scale || scale->step == 0) return axis;
    axis.known = true;
    axis.step_v = to_double(scale->step, scale->exponent);
    axis.zero = scale->zero;
    return axis;
}

double column_of_time(const TimeAxis& axis, double t) {
    // Roll ignores the horizontal position: at 0.01 s a sample, column 10 is -0.1 s.
    if (axis.roll) return -t / axis.interval_s;
    // The time equal to position_s falls on the centre column, and later times on lower columns.
    return kCentreColumn - (t - axis.position_s) / axis.interval_s;
}

double time_of_column(const TimeAxis& axis, double column) {
    if (axis.roll) return -column * axis.interval_s;
    return (kCentreColumn - column) * axis.interval_s + axis.position_s;
}

double value_of_volts(const VoltAxis& axis, double volts) {
    // With zero at 100 and 0.04 V a step, 2 V gives 100 - 50 = 50.
    return axis.zero - volts / axis.step_v;
}

double volts_of_value(const VoltAxis& axis, double value) {
    return (axis.zero - value) * axis.step_v;
}

}  // namespace glintdeck
