// What the soft keys F1..F5 do on each menu page.
#include <algorithm>

#include "sim/front_panel_codes.h"
#include "sim/instrument_model.h"
#include "sim/menu_steps.h"
#include "sim/scales.h"

namespace glintdeck::sim {

namespace {

constexpr uint8_t kMathOperations = 5;  // +, -, reversed -, spectrum of CH1, spectrum of CH2
constexpr uint8_t kFftVscales = 5;
constexpr uint8_t kFftWindows = 4;
constexpr int kItems = 5;

}  // namespace

void InstrumentModel::press_soft_key(int item) {
    switch (rec_.menu_id) {
        case kPageCh1:
            soft_key_channel(0, item);
            break;
        case kPageCh2:
            soft_key_channel(1, item);
            break;
        case kPageMath:
            soft_key_math(item);
            break;
        case kPageDisplay:
            soft_key_display(item);
            break;
        case kPageAcquire:
            soft_key_acquire(item);
            break;
        case kPageReference:
            soft_key_reference(item);
            break;
        case kPageSaveRecall:
            soft_key_save_recall(item);
            break;
        default:
            if (is_measure_page(rec_.menu_id)) {
                soft_key_measure(item);
            } else {
                soft_key_trigger(item);
            }
            break;
    }
}

// Channel page: coupling (AC, DC, ground), bandwidth limit, coarse/fine volts per division
// (the knob's step), probe x1..x1000, inversion.
void InstrumentModel::soft_key_channel(int channel, int item) {
    uint8_t* m = channel == 0 ? rec_.ch1_menu : rec_.ch2_menu;
    constexpr int kCounts[kItems] = {3, 2, 2, 4, 2};
    m[item - 1] = next_of(m[item - 1], kCounts[item - 1]);
}

// Math page: on/off, operation, spectrum vertical scale; window and zoom while the
// spectrum is on.
void InstrumentModel::soft_key_math(int item) {
    const uint8_t off = rec_.math_mode & kMathOffBit;
    switch (item) {
        case 1:
            rec_.math_mode ^= kMathOffBit;
            break;
        case 2:
            rec_.math_mode =
                static_cast<uint8_t>(off | next_of(rec_.math_mode & 0x0F, kMathOperations));
            break;
        case 3:
            rec_.fft_vscale = next_of(rec_.fft_vscale, kFftVscales);
            break;
        case 4:
            if (spectrum_on()) rec_.fft_window = next_of(rec_.fft_window, kFftWindows);
            break;
        case 5:
            if (spectrum_on()) rec_.fft_zoom = rec_.fft_zoom == 1 ? 2 : rec_.fft_zoom == 2 ? 5 : 1;
            break;
        default:
            break;
    }
}

// Trigger page: type, source, slope or polarity, auto/normal sweep, and the type's last
// option (coupling, comparison, video polarity).
void InstrumentModel::soft_key_trigger(int item) {
    const int t = std::min<int>(rec_.trig_type, 2);
    uint8_t* p = rec_.trig_params[t];
    switch (item) {
        case 1:
            rec_.trig_type = next_of(rec_.trig_type, 3);
            break;
        case 2:
            step_trigger_source();
            break;
        case 3:
            if (t != 2) p[1] = toggled(p[1]);
            break;
        case 4:
            rec_.trig_params[0][2] = toggled(rec_.trig_params[0][2]);
            break;
        case 5:
            if (t == 2) {
                p[3] = toggled(p[3]);
            } else if (t == 1 || p[0] <= 1) {
                p[3] = next_of(p[3], 4);
            }
            break;
        default:
            break;
    }
}

// Display page: text set, XY display, intensity in steps of 10 %.
void InstrumentModel::soft_key_display(int item) {
    if (item == 1) rec_.text_set = toggled(rec_.text_set);
    if (item == 2) rec_.xy_mode = toggled(rec_.xy_mode);
    if (item == 3)
        rec_.display_value = rec_.display_value >= 100 ? 0 : (rec_.display_value / 10 + 1) * 10;
}

// Acquire page, item by item as the page shows them: peak detect, sample, the average
// count, averaging on/off. Each mode replaces the others; the count is kept throughout.
void InstrumentModel::soft_key_acquire(int item) {
    uint8_t& a = rec_.acquire_mode;
    const uint8_t count = a & kAcquireCountBits;
    switch (item) {
        case 1:
            a = static_cast<uint8_t>(kAcquirePeakDetectBit | count);
            break;
        case 2:
            a = count;
            break;
        case 3:
            a = static_cast<uint8_t>((a & ~kAcquireCountBits) | next_of(count, 4));
            break;
        case 4:
            a = acquire_kind() == AcquireKind::average
                    ? count
                    : static_cast<uint8_t>(kAcquireAverageBit | count);
            break;
        default:
            break;
    }
}

// Measure page: 116 steps the kind of slot `item`, 216 its source.
void InstrumentModel::soft_key_measure(int item) {
    const int i = item - 1;
    if (rec_.menu_id == kPageMeasureTypes) {
        rec_.meas_type[i] = next_of(rec_.meas_type[i], 12);
    } else {
        rec_.meas_source[i] = next_of(rec_.meas_source[i], 2);
    }
}

// Reference page: show or hide a filled slot; with SHIFT, erase it.
void InstrumentModel::soft_key_reference(int item) {
    const int j = item - 1 + (rec_.ref_page != 0 ? 5 : 0);
    StoredSlot& s = slots_[j];
    if (!s.filled) return;
    if (shift_) {
        s = StoredSlot{};
        rec_.ref_shown[j] = 0;
        rec_.menu_mark = static_cast<uint8_t>(item);
        slots_changed_ = true;
        return;
    }
    rec_.ref_shown[j] = toggled(rec_.ref_shown[j]);
}

// Save/recall page: save the shown records and settings; with SHIFT, recall the settings.
void InstrumentModel::soft_key_save_recall(int item) {
    const int j = item - 1 + (rec_.slot_page != 0 ? 5 : 0);
    if (shift_) {
        recall_slot(j, item);
    } else {
        save_slot(j, item);
    }
}

}  // namespace glintdeck::sim
