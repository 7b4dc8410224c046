/*
 * Reads one setting out of a state record and gives it in SI units or as an option number.
 * setting_value picks the fields by setting; volt and second readings first look up the channel's
 * scale or the sample interval, and when that lookup is empty they pass nullopt on. Nothing is
 * kept between calls, so an answer is only as fresh as the record handed in.
 */
#include "planner/setting_values.h"

#include <algorithm>

#include "export/waveform_scales.h"

namespace glintdeck {

namespace {

constexpr double kSecondsPerTenthNs = 1e-10;
constexpr int kDivisionsDown = 8;
constexpr int kDivisionsAcross = 10;
// The grid label: 3 "Stop", 4 "Single" (waiting for its trigger).
constexpr uint8_t kGridStop = 3;
constexpr uint8_t kGridSingle = 4;
// acquire_mode: bit 7 peak detect, bit 6 averaging, neither the plain sample mode.
constexpr uint8_t kPeakBit = 0x80;
constexpr uint8_t kAverageBit = 0x40;

// Any channel but 1 gives channel 2's bytes, so the 0 used for settings of no channel still yields
// a valid pointer, which their cases do not read.
const uint8_t* channel_menu(const StateRecord& s, int channel) {
    return channel == 1 ? s.ch1_menu : s.ch2_menu;
}

std::optional<double> channel_volts_per_division(const StateRecord& s, int channel) {
    const auto scale = channel_scale(s, channel);
    if (!scale) return std::nullopt;
    const FixedDecimal v = volts_per_division(*scale);
    return to_double(v.count, v.exponent);
}

std::optional<double> seconds_per_division(const StateRecord& s) {
    const auto interval = sample_interval_tenth_ns(s.timebase);
    if (!interval) return std::nullopt;
    // The interval is one column in tenths of a nanosecond; kUnitsPerDivision columns make a
    // division.
    return static_cast<double>(*interval) * kUnitsPerDivision * kSecondsPerTenthNs;
}

std::optional<double> trigger_level_volts(const StateRecord& s) {
    const int channel = s.trig_channel == 0 ? 1 : 2;
    const auto unit = volts_per_unit(s, channel);
    if (!unit) return std::nullopt;
    const int zero = channel == 1 ? s.ch1_position : s.ch2_position;
    const int level = channel == 1 ? s.ch1_trig_level : s.ch2_trig_level;
    // A level below the zero position counts as positive: position 127, level 102 and 0.04 V per
    // unit give 25 * 0.04 = 1 V. The unit must be the trigger channel's own.
    return (zero - level) * *unit;
}

double acquire_type(uint8_t a) {
    // Peak detect is tested first, so it wins when both bits are set.
    if (a & kPeakBit) return kAcquirePeak;
    if (a & kAverageBit) return kAcquireAverage;
    return kAcquireSample;
}

}  // namespace

std::optional<double> volts_per_unit(const StateRecord& s, int channel) {
    const auto scale = channel_scale(s, channel);
    if (!scale) return std::nullopt;
    return to_double(scale->step, scale->exponent);
}

std::optional<double> seconds_per_column(const StateRecord& s) {
    const auto interval = sample_interval_tenth_ns(s.timebase);
    if (!interval) return std::nullopt;
    return static_cast<double>(*interval) * kSecondsPerTenthNs;
}

bool is_stopped(const StateRecord& s) {
    return s.display_kind == kGridStop;
}

bool single_armed(const StateRecord& s) {
    return s.display_kind == kGridSingle;
}

std::optional<double> setting_value(const StateRecord& s, Setting setting, int channel) {
    const uint8_t* menu = channel_menu(s, channel);
    switch (setting) {
        case Setting::channel_scale:
            return channel_volts_per_division(s, channel);
        case Setting::channel_range:
            if (const auto v = channel_volts_per_division(s, channel)) return *v * kDivisionsDown;
            return std::nullopt;
        case Setting::channel_offset: {
            const auto unit = volts_per_unit(s, channel);
            if (!unit) return std::nullopt;
            const int zero = channel == 1 ? s.ch1_position : s.ch2_position;
            // Position 152 at 0.04 V per unit gives (152 - 127) * 0.04 = 1 V; a zero line on the
            // centre row gives 0.
            return (zero - kCentreSampleValue) * *unit;
        }
        case Setting::channel_coupling:
            return menu[0];
        case Setting::channel_probe:
            // Factor 0 means the menu byte names no probe factor, so there is no value to report.
            if (const int f = probe_factor(menu[3]); f != 0) return f;
            return std::nullopt;
        case Setting::channel_display:
            return (channel == 1 ? s.ch1_on : s.ch2_on) != 0 ? 1 : 0;
        case Setting::channel_bwlimit:
            return menu[1] != 0 ? 1 : 0;
        case Setting::channel_invert:
            return menu[4] != 0 ? 1 : 0;
        case Setting::channel_fine:
            return menu[2] != 0 ? 1 : 0;
        case Setting::timebase_scale:
            return seconds_per_division(s);
        case Setting::timebase_range:
            if (const auto v = seconds_per_division(s)) return *v * kDivisionsAcross;
            return std::nullopt;
        case Setting::timebase_position:
            return static_cast<double>(horizontal_position_tenth_ns(s)) * kSecondsPerTenthNs;
        case Setting::timebase_mode:
            // XY is tested first and hides a roll timebase.
            return s.xy_mode != 0                 ? kTimebaseModeXy
                   : is_roll_timebase(s.timebase) ? kTimebaseModeRoll
                                                  : kTimebaseModeMain;
        case Setting::trigger_mode:
            return s.trig_type;
        case Setting::trigger_source:
            // Each trigger type has its own row, with the source in column 0. The clamp keeps a
            // type above 2 on row 2; trigger_mode reports the type unclamped.
            return s.trig_params[std::min<int>(s.trig_type, 2)][0];
        case Setting::trigger_level:
            return trigger_level_volts(s);
        case Setting::trigger_slope:
            // Slope and sweep come from row 0, the edge trigger's, whatever type is active.
            return s.trig_params[0][1] != 0 ? 1 : 0;
        case Setting::trigger_sweep:
            return s.trig_params[0][2] != 0 ? 1 : 0;
        case Setting::acquire_type:
            return acquire_type(s.acquire_mode);
    }
    // Reached only by a value that is none of the enumerators.
    return std::nullopt;
}

}  // namespace glintdeck
