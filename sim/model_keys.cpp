// What the front-panel keys do to the simulated instrument's settings.
#include <algorithm>

#include "sim/bench_signals.h"
#include "sim/front_panel_codes.h"
#include "sim/instrument_model.h"
#include "sim/menu_steps.h"
#include "sim/scales.h"

namespace glintdeck::sim {

void InstrumentModel::apply_key(uint8_t code) {
    switch (code) {
        case kKeyF1:
        case kKeyF2:
        case kKeyF3:
        case kKeyF4:
        case kKeyF5:
            press_soft_key(code - kKeyF1 + 1);
            break;
        case kKeyCh1Menu:
            press_channel_menu(0);
            break;
        case kKeyCh2Menu:
            press_channel_menu(1);
            break;
        case kKeyMathMenu:
            if (rec_.menu_id == kPageMath) rec_.math_mode ^= kMathOffBit;
            open_page(kPageMath);
            break;
        case kKeyTrigMenu:
            open_page(kPageTrigger);
            break;
        case kKeyDisplay:
            open_page(kPageDisplay);
            break;
        case kKeyAcquire:
            open_page(kPageAcquire);
            break;
        case kKeyWaveform:
            open_page(kPageReference);
            break;
        case kKeySetup:
            open_page(kPageSaveRecall);
            break;
        case kKeyMeasure:
            press_measure();
            break;
        case kKeySetToZero:
            set_to_zero();
            break;
        case kKeyShiftGears:
            gear_ = gear_ == 1 ? 5 : 1;
            break;
        case kKeyShift:
            shift_ = !shift_;
            break;
        case kKeySingleSeq:
            single_armed_ = true;
            running_ = true;
            break;
        case kKeyRunStop:
            single_armed_ = false;
            running_ = !running_;
            break;
        case kKeyAutoSet:
            auto_set();
            break;
        case kKeySetTo50:
            set_to_50_percent();
            break;
        case kKeyTrigForce:
            force_trigger_ = running_;
            break;
        case kKeyTrigSource:
            step_trigger_source();
            break;
        case kKeyPlus:
            press_plus_minus(1, false);
            break;
        case kKeyPlusRepeat:
            press_plus_minus(1, true);
            break;
        case kKeyMinus:
            press_plus_minus(-1, false);
            break;
        case kKeyMinusRepeat:
            press_plus_minus(-1, true);
            break;
        default:
            break;
    }
}

void InstrumentModel::open_page(uint8_t page) {
    rec_.menu_id = page;
}

// The menu key of a channel whose page is already on show switches the channel off (and
// on again); from any other page it opens the page and switches the channel on.
void InstrumentModel::press_channel_menu(int channel) {
    const uint8_t page = channel == 0 ? kPageCh1 : kPageCh2;
    uint8_t& on = channel == 0 ? rec_.ch1_on : rec_.ch2_on;
    on = rec_.menu_id == page ? toggled(on) : 1;
    open_page(page);
}

void InstrumentModel::press_measure() {
    open_page(rec_.menu_id == kPageMeasureTypes ? kPageMeasureSources : kPageMeasureTypes);
}

void InstrumentModel::step_trigger_source() {
    const int t = std::min<int>(rec_.trig_type, 2);
    rec_.trig_params[t][0] = next_of(rec_.trig_params[t][0], t == 0 ? 5 : 4);
}

// "+" and "-" adjust the value the page offers for adjustment; the repeat codes of a held
// key move in bigger steps.
void InstrumentModel::press_plus_minus(int direction, bool repeat) {
    switch (rec_.menu_id) {
        case kPageDisplay: {
            const int amount = direction * (repeat ? 5 : 1);
            rec_.display_value =
                static_cast<uint8_t>(std::clamp(rec_.display_value + amount, 0, 100));
            break;
        }
        case kPageAcquire:
            if (acquire_kind() == AcquireKind::average) {
                const int count = std::clamp((rec_.acquire_mode & 3) + direction, 0, 3);
                rec_.acquire_mode = static_cast<uint8_t>((rec_.acquire_mode & ~0x03) | count);
            }
            break;
        case kPageReference:
            if (!repeat) rec_.ref_page = toggled(rec_.ref_page);
            break;
        case kPageSaveRecall:
            if (!repeat) rec_.slot_page = toggled(rec_.slot_page);
            break;
        case kPageMath:
            if (spectrum_on()) {
                rec_.fft_vpos = static_cast<int16_t>(
                    std::clamp(rec_.fft_vpos - direction * (repeat ? 5 : 1), -500, 1500));
            }
            break;
        default:
            if (!is_measure_page(rec_.menu_id) && rec_.menu_id != kPageCh1 &&
                rec_.menu_id != kPageCh2 && rec_.trig_type == 1) {
                step_trig_time(direction * (repeat ? 10 : 1));
            }
            break;
    }
}

// The pulse-width time runs from 20 ns to 9.99 s with three significant digits: range 1
// counts nanoseconds, ranges 2..8 hold 100..999 in their unit and scale.
void InstrumentModel::step_trig_time(int amount) {
    int range = std::clamp<int>(rec_.trig_time_range, 1, 8);
    int value = rec_.trig_time_value + amount;
    if (value > 999) {
        if (range < 8) {
            ++range;
            value = 100;
        } else {
            value = 999;
        }
    } else if (range > 1 && value < 100) {
        --range;
        value = 999;
    }
    rec_.trig_time_range = static_cast<uint8_t>(range);
    rec_.trig_time_value = static_cast<uint16_t>(std::max(value, range == 1 ? 20 : 100));
}

// On a channel page SET TO ZERO centres that channel; elsewhere it zeroes the horizontal
// position (the FFT spectrum's while the FFT spectrum is on).
void InstrumentModel::set_to_zero() {
    if (rec_.menu_id == kPageCh1) {
        rec_.ch1_position = 127;
    } else if (rec_.menu_id == kPageCh2) {
        rec_.ch2_position = 127;
    } else if (spectrum_on()) {
        rec_.fft_hpos = 0;
    } else {
        hpos_tenth_ns_ = 0;
    }
}

void InstrumentModel::set_to_50_percent() {
    const int channel = trigger_channel();
    if (channel < 0) return;
    const uint8_t* menu = channel == 0 ? rec_.ch1_menu : rec_.ch2_menu;
    trig_level_uv_[channel] = static_cast<int32_t>(channel_mid_microvolts(channel, menu));
}

// AUTO SET: both channels on at 100 mV/div, apart on the screen, 250 us/div, edge
// trigger on CH1 rising at the middle of its swing, sampling, running.
void InstrumentModel::auto_set() {
    rec_.ch1_on = 1;
    rec_.ch2_on = 1;
    set_scale(0, coarse_scale(6));
    set_scale(1, coarse_scale(6));
    rec_.ch1_position = 102;
    rec_.ch2_position = 177;
    rec_.timebase = 14;
    hpos_tenth_ns_ = 0;
    rec_.trig_type = 0;
    rec_.trig_params[0][0] = 0;
    rec_.trig_params[0][1] = 0;
    rec_.acquire_mode = rec_.acquire_mode & kAcquireCountBits;  // sample
    rec_.xy_mode = 0;
    running_ = true;
    single_armed_ = false;
    set_to_50_percent();
}

}  // namespace glintdeck::sim
