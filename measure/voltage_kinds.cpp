// The five voltage kinds: each adds its per-frame value to a four-frame sum and shows the
// rounded average on every fourth frame. They have no no-value state.
#include <cmath>

#include "measure/measure_pass.h"
#include "measure/readout_format.h"
#include "measure/sample_lengths.h"
#include "text/glyphs.h"

namespace glintdeck {

namespace {

constexpr uint8_t kShowingPhase = 3;  // the fourth frame of the shared voltage counter
constexpr uint32_t kRmsDivisor = 4 * kMeasuredSamples;

uint32_t sample_sum(const uint8_t* samples) {
    uint32_t sum = 0;
    for (int i = 0; i < kMeasuredSamples; ++i) sum += samples[i];
    return sum;
}

uint32_t squared_deviation_sum(const uint8_t* samples, uint8_t zero) {
    uint32_t sum = 0;
    for (int i = 0; i < kMeasuredSamples; ++i) {
        const int d = samples[i] - zero;
        sum += static_cast<uint32_t>(d * d);
    }
    return sum;
}

// floor(sqrt(n)) for n up to 255 * 255, exact.
uint8_t integer_sqrt(uint32_t n) {
    uint32_t r = static_cast<uint32_t>(std::sqrt(static_cast<double>(n)));
    while (r * r > n) --r;
    while ((r + 1) * (r + 1) <= n) ++r;
    return static_cast<uint8_t>(r < 255 ? r : 255);
}

uint16_t& accumulator(ChannelMeasState& ch, MeasKind kind) {
    switch (kind) {
        case MeasKind::peak_to_peak:
            return ch.acc_peak_to_peak;
        case MeasKind::maximum:
            return ch.acc_maximum;
        case MeasKind::minimum:
            return ch.acc_minimum;
        default:
            return ch.acc_mean;
    }
}

uint16_t frame_value(const MeasurePass& pass, MeasKind kind) {
    switch (kind) {
        case MeasKind::peak_to_peak:
            return static_cast<uint16_t>(pass.ch.max_sample - pass.ch.min_sample);
        case MeasKind::maximum:  // the highest voltage is the smallest sample value
            return pass.ch.min_sample;
        case MeasKind::minimum:
            return pass.ch.max_sample;
        default:  // mean, rounded to nearest
            return static_cast<uint16_t>((kMeasuredSamples / 2 + sample_sum(pass.samples)) /
                                         kMeasuredSamples);
    }
}

void show(MeasurePass& pass, MeasKind kind, uint8_t level, uint8_t sign) {
    format_voltage_readout(pass.state, pass.readouts, pass.channel, level, sign,
                           pass.ch.mask(kind));
}

// A level below the zero line (a larger sample value) is negative; on the line it is 0.
void show_relative_to_zero(MeasurePass& pass, MeasKind kind, uint8_t level) {
    if (level > pass.zero) {
        show(pass, kind, static_cast<uint8_t>(level - pass.zero), glyph_minus);
    } else {
        show(pass, kind, static_cast<uint8_t>(pass.zero - level), glyph_blank);
    }
}

void run_rms(MeasurePass& pass) {
    pass.ch.acc_rms += squared_deviation_sum(pass.samples, pass.zero);
    if (pass.ch.volt_phase != kShowingPhase) return;
    const uint8_t level = integer_sqrt(pass.ch.acc_rms / kRmsDivisor);
    pass.ch.acc_rms = 0;
    show(pass, MeasKind::rms, level, glyph_blank);
}

}  // namespace

void run_voltage_kind(MeasurePass& pass, MeasKind kind) {
    if (kind == MeasKind::rms) return run_rms(pass);
    uint16_t& acc = accumulator(pass.ch, kind);
    acc = static_cast<uint16_t>(acc + frame_value(pass, kind));
    if (pass.ch.volt_phase != kShowingPhase) return;
    const uint8_t level = static_cast<uint8_t>(acc / 4 < 255 ? acc / 4 : 255);
    acc = kRoundingStart;
    if (kind == MeasKind::peak_to_peak) {
        show(pass, kind, level, glyph_blank);
    } else {
        show_relative_to_zero(pass, kind, level);
    }
}

}  // namespace glintdeck
