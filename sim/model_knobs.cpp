// What the seven knobs do. A positive step is clockwise: traces and the trigger level move
// up, volts and time per division get smaller, the trigger point moves left (later).
#include <algorithm>

#include "sim/front_panel_codes.h"
#include "sim/instrument_model.h"
#include "sim/scales.h"

namespace glintdeck::sim {

namespace {

constexpr int kLowestPosition = 2;
constexpr int kHighestPosition = 252;
constexpr int kSpectrumHposLimit = 512;
constexpr int kLevelLimitUnits = 130;  // about five divisions either side of the zero level

}  // namespace

void InstrumentModel::apply_knob(int knob, int step) {
    switch (knob) {
        case kKnobCh1Position:
            turn_position(0, step);
            break;
        case kKnobCh2Position:
            turn_position(1, step);
            break;
        case kKnobHorizontalPosition:
            turn_horizontal(step);
            break;
        case kKnobTriggerLevel:
            turn_level(step);
            break;
        case kKnobCh1VoltsPerDiv:
            turn_volts_per_div(0, step);
            break;
        case kKnobCh2VoltsPerDiv:
            turn_volts_per_div(1, step);
            break;
        case kKnobTimePerDiv:
            turn_time_per_div(step);
            break;
        default:
            break;
    }
}

// A smaller sample value is higher on the screen.
void InstrumentModel::turn_position(int channel, int step) {
    uint8_t& position = channel == 0 ? rec_.ch1_position : rec_.ch2_position;
    position = static_cast<uint8_t>(
        std::clamp(position - step * gear_, kLowestPosition, kHighestPosition));
}

// One step is one sample column of the current timebase (one bin of the FFT spectrum).
void InstrumentModel::turn_horizontal(int step) {
    if (spectrum_on()) {
        rec_.fft_hpos = static_cast<int16_t>(
            std::clamp(rec_.fft_hpos + step * gear_, -kSpectrumHposLimit, kSpectrumHposLimit));
        return;
    }
    if (roll_mode()) return;
    hpos_tenth_ns_ += static_cast<int64_t>(step) * gear_ * 2 * interval_fifth_ns(rec_.timebase);
    clamp_hpos();
}

// One step is one sample unit (1/25 division) of the trigger channel.
void InstrumentModel::turn_level(int step) {
    const int channel = trigger_channel();
    if (channel < 0) return;
    const int64_t unit = microvolts_of(scale(channel)) / 25;
    const int64_t limit = unit * kLevelLimitUnits;
    const int64_t level = trig_level_uv_[channel] + static_cast<int64_t>(step) * gear_ * unit;
    trig_level_uv_[channel] = static_cast<int32_t>(std::clamp(level, -limit, limit));
}

// In 1-2-5 steps, or with the channel page's "Fine" (menu byte 2 at 1) in steps of one unit
// of the status line's number (SHIFT GEARS makes them five).
void InstrumentModel::turn_volts_per_div(int channel, int step) {
    const uint8_t* menu = channel == 0 ? rec_.ch1_menu : rec_.ch2_menu;
    set_scale(channel, menu[2] == 1 ? fine_step(scale(channel), step * gear_)
                                    : coarse_step(scale(channel), step));
}

void InstrumentModel::turn_time_per_div(int step) {
    const int slowest = spectrum_on() ? kLastSpectrumTimebase : kMaxTimebase;
    rec_.timebase = static_cast<uint8_t>(std::clamp(rec_.timebase - step, 0, slowest));
    clamp_hpos();
}

}  // namespace glintdeck::sim
