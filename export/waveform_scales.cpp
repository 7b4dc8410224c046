#include "export/waveform_scales.h"

#include "display/engine/engine_state.h"

namespace glintdeck {

namespace {

constexpr uint8_t kLastRange = 11;
constexpr uint8_t kLastProbeIndex = 3;

// Millivolts per division are v * 10^e0 by range; the alternative format of ranges 3, 6
// and 9 reads the number one decade lower.
int range_exponent(uint8_t range, uint8_t alt) {
    const int e0 = range <= 2 ? -2 : range <= 5 ? -1 : range <= 8 ? 0 : 1;
    const bool tenth = alt != 0 && (range == 3 || range == 6 || range == 9);
    return tenth ? e0 - 1 : e0;
}

}  // namespace

int probe_factor(uint8_t probe_index) {
    constexpr int kFactors[] = {1, 10, 100, 1000};
    return probe_index <= kLastProbeIndex ? kFactors[probe_index] : 0;
}

std::optional<SampleScale> channel_scale(const StateRecord& state, int channel) {
    const bool one = channel == 1;
    const uint8_t range = one ? state.ch1_vdiv_range : state.ch2_vdiv_range;
    const uint16_t value = one ? state.ch1_vdiv_value : state.ch2_vdiv_value;
    const uint8_t alt = one ? state.ch1_vdiv_alt : state.ch2_vdiv_alt;
    const uint8_t probe = one ? state.ch1_menu[3] : state.ch2_menu[3];
    if (range < 1 || range > kLastRange || probe > kLastProbeIndex) return std::nullopt;
    // One unit is a 25th of a division: v * 10^(e0 + probe) mV / 25 = 4 v * 10^(e0 + probe - 5) V.
    SampleScale scale{int64_t{4} * value, range_exponent(range, alt) + probe - 5,
                      one ? state.ch1_position : state.ch2_position};
    const int zeros = decimal_zeros(scale.step, 18);
    if (scale.step != 0) {
        for (int i = 0; i < zeros; ++i) scale.step /= 10;
        scale.exponent += zeros;
    }
    return scale;
}

std::optional<FixedDecimal> sample_volts(const SampleScale& scale, uint8_t s) {
    if (s == 0) return std::nullopt;
    return FixedDecimal{(int64_t{scale.zero} - s) * scale.step, scale.exponent};
}

FixedDecimal volts_per_division(const SampleScale& scale) {
    return {scale.step * kUnitsPerDivision, scale.exponent};
}

std::optional<int64_t> sample_interval_tenth_ns(uint8_t timebase) {
    if (timebase > kLastTimebase) return std::nullopt;
    // The time factor counts the interval in 0.2 ns; every factor is exact in a float.
    return static_cast<int64_t>(time_factor_for(timebase, 0.0f)) * 2;
}

int64_t horizontal_position_tenth_ns(const StateRecord& state) {
    // hpos = +-coarse * 20 +- fine * 0.5 in 0.2 ns, that is 40 * coarse +- fine in 0.1 ns.
    int64_t t = int64_t{40} * state.hpos_coarse;
    if (state.hpos_positive == 0) t = -t;
    return state.hpos_fine_positive != 0 ? t + state.hpos_fine : t - state.hpos_fine;
}

int64_t column_time_tenth_ns(const StateRecord& state, int64_t interval, int column) {
    if (is_roll_timebase(state.timebase)) return -interval * column;
    return interval * (kCentreColumn - column) + horizontal_position_tenth_ns(state);
}

}  // namespace glintdeck
