#include "sim/instrument_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "sim/bench_signals.h"
#include "sim/front_panel_codes.h"
#include "sim/scales.h"

namespace glintdeck::sim {

namespace {

constexpr uint8_t kBandwidthMhz = 60;
constexpr int kPowerOnRange = 6;  // 100 mV/div
constexpr uint8_t kPowerOnTimebase = 14;
constexpr uint8_t kPowerOnCh1Position = 102;
constexpr uint8_t kPowerOnCh2Position = 177;

// Grid labels that tell the acquisition state ("Scan", "Single", "Wait", "Trig'd",
// "Stop"). A running instrument that has no trigger says "Wait"; the PC shows "Trig'd" as
// soon as a free-running frame arrives all the same, as the instrument's own screen does.
constexpr uint8_t kKindRolling = 1;
constexpr uint8_t kKindSingleArmed = 4;
constexpr uint8_t kKindWaiting = 7;
constexpr uint8_t kKindTriggered = 8;
constexpr uint8_t kKindStopped = 3;

uint8_t level_in_units(uint8_t position, int32_t level_uv, VerticalScale scale) {
    const double units = static_cast<double>(level_uv) * 25.0 / microvolts_of(scale);
    return static_cast<uint8_t>(
        std::clamp(static_cast<int>(std::lround(position - units)), 0, 255));
}

}  // namespace

bool pulse_width_qualifies(const StateRecord& r, double width_seconds) {
    if (r.trig_type != 1) return true;
    // Time range n counts the value in units of 10^(n - 10) s: 1 ns, 10 ns ... 10 ms.
    const double limit = r.trig_time_value * std::pow(10.0, r.trig_time_range - 10);
    const bool equal = std::abs(width_seconds - limit) <= kPulseEqualTolerance * limit;
    switch (r.trig_params[1][3]) {
        case 0:
            return width_seconds < limit;
        case 1:
            return width_seconds > limit;
        case 2:
            return equal;
        case 3:
            return !equal;
        default:
            return true;
    }
}

InstrumentModel::InstrumentModel() {
    rec_.ch1_on = 1;
    rec_.ch2_on = 1;
    set_scale(0, coarse_scale(kPowerOnRange));
    set_scale(1, coarse_scale(kPowerOnRange));
    rec_.ch1_position = kPowerOnCh1Position;
    rec_.ch2_position = kPowerOnCh2Position;
    rec_.timebase = kPowerOnTimebase;
    rec_.bandwidth = kBandwidthMhz;
    rec_.fft_vscale = 3;
    rec_.fft_vpos = 120;
    rec_.fft_timebase = kPowerOnTimebase;
    rec_.acquire_mode = kAcquireSample;
    rec_.ch1_menu[0] = kCouplingDc;
    rec_.ch2_menu[0] = kCouplingDc;
    rec_.menu_id = kPageCh1;
    trig_level_uv_[0] = static_cast<int32_t>(kCh1HighMicrovolts / 2);
    trig_level_uv_[1] = 0;
    sync_derived();
}

void InstrumentModel::apply_code(uint8_t code) {
    if (code <= kKeyMinusRepeat) {
        apply_key(code);
    } else if (const KnobStep k = decode_knob(code); k.knob != kKnobNone) {
        apply_knob(k.knob, k.step);
    }
    keep_spectrum_out_of_roll();
    sync_derived();
}

// The FFT spectrum is not offered in roll mode: however it was switched on (operation, math
// on, a recalled setup), the timebase moves to the slowest one that has spectrum data.
void InstrumentModel::keep_spectrum_out_of_roll() {
    if (spectrum_on() && rec_.timebase > kLastSpectrumTimebase) {
        rec_.timebase = kLastSpectrumTimebase;
        clamp_hpos();
    }
}

StateRecord InstrumentModel::take_record() {
    sync_derived();
    const StateRecord out = rec_;
    rec_.menu_mark = 0;
    return out;
}

bool InstrumentModel::take_force_trigger() {
    return std::exchange(force_trigger_, false);
}

void InstrumentModel::finish_single_capture() {
    single_armed_ = false;
    running_ = false;
    sync_derived();
}

void InstrumentModel::set_triggered(bool triggered) {
    triggered_ = triggered;
    sync_derived();
}

AcquireKind InstrumentModel::acquire_kind() const {
    if (rec_.acquire_mode & kAcquirePeakDetectBit) return AcquireKind::peak_detect;
    if (rec_.acquire_mode & kAcquireAverageBit) return AcquireKind::average;
    return AcquireKind::sample;
}

int InstrumentModel::average_count() const {
    constexpr int kCounts[4] = {4, 16, 64, 128};
    return kCounts[rec_.acquire_mode & kAcquireCountBits];
}

bool InstrumentModel::roll_mode() const {
    return rec_.timebase > kLastTriggeredTimebase;
}

int InstrumentModel::trigger_channel() const {
    const uint8_t source = rec_.trig_params[std::min<int>(rec_.trig_type, 2)][0];
    return source <= 1 ? source : -1;
}

// An edge trigger fires on its slope (option 0 rising); a pulse-width trigger where a pulse
// of its polarity ends, so on the falling edge for a positive pulse (option 0); the video
// trigger, which has no video signal to find, on a rising edge.
bool InstrumentModel::trigger_rising() const {
    switch (rec_.trig_type) {
        case 0:
            return rec_.trig_params[0][1] == 0;
        case 1:
            return rec_.trig_params[1][1] != 0;
        default:
            return true;
    }
}

void InstrumentModel::remember_records(const uint8_t* ch1, const uint8_t* ch2) {
    std::memcpy(last_ch1_, ch1, kSampleRecordSize);
    std::memcpy(last_ch2_, ch2, kSampleRecordSize);
    have_records_ = true;
}

bool InstrumentModel::take_slots_changed() {
    return std::exchange(slots_changed_, false);
}

// A stored record holds columns 0..247 of both rows; byte 497 clear marks it filled.
static void store_record(uint8_t* dest, const uint8_t* samples, bool channel_on) {
    std::memset(dest, 0, kStoredRecordSize);
    if (!channel_on) {
        dest[kStoredEmptyFlag] = 1;
        return;
    }
    std::memcpy(dest, samples, kStoredRowSize);
    std::memcpy(dest + kStoredRowSize, samples + kSampleRowSize, kStoredRowSize);
}

void InstrumentModel::save_slot(int j, int item) {
    if (!have_records_) return;
    StoredSlot& s = slots_[j];
    store_record(s.ch1, last_ch1_, rec_.ch1_on != 0);
    store_record(s.ch2, last_ch2_, rec_.ch2_on != 0);
    s.filled = true;
    s.setup = {{rec_.ch1_on, rec_.ch2_on},
               {scale(0), scale(1)},
               {rec_.ch1_position, rec_.ch2_position},
               rec_.timebase,
               hpos_tenth_ns_};
    rec_.ref_shown[j] = 1;
    rec_.menu_mark = static_cast<uint8_t>(item);
    slots_changed_ = true;
}

void InstrumentModel::recall_slot(int j, int item) {
    const StoredSlot& s = slots_[j];
    if (!s.filled) return;
    rec_.ch1_on = s.setup.ch_on[0];
    rec_.ch2_on = s.setup.ch_on[1];
    set_scale(0, s.setup.scale[0]);
    set_scale(1, s.setup.scale[1]);
    rec_.ch1_position = s.setup.position[0];
    rec_.ch2_position = s.setup.position[1];
    rec_.timebase = s.setup.timebase;
    hpos_tenth_ns_ = s.setup.hpos_tenth_ns;
    rec_.menu_mark = static_cast<uint8_t>(item);
}

void InstrumentModel::clamp_hpos() {
    // The trigger point may sit anywhere from the right edge of the window to a thousand
    // columns beyond its left edge; the record's 32-bit magnitude bounds it too.
    const int64_t column = 2 * interval_fifth_ns(rec_.timebase);
    constexpr int64_t kMagnitudeLimit = 40LL * 0xFFFFFFFFLL;
    hpos_tenth_ns_ = std::clamp(hpos_tenth_ns_, -125 * column, 1000 * column);
    hpos_tenth_ns_ = std::clamp(hpos_tenth_ns_, -kMagnitudeLimit, kMagnitudeLimit);
}

VerticalScale InstrumentModel::scale(int channel) const {
    return channel == 0 ? VerticalScale{rec_.ch1_vdiv_range, rec_.ch1_vdiv_value}
                        : VerticalScale{rec_.ch2_vdiv_range, rec_.ch2_vdiv_value};
}

void InstrumentModel::set_scale(int channel, VerticalScale s) {
    (channel == 0 ? rec_.ch1_vdiv_range : rec_.ch2_vdiv_range) = s.range;
    (channel == 0 ? rec_.ch1_vdiv_value : rec_.ch2_vdiv_value) = s.value;
}

void InstrumentModel::sync_derived() {
    rec_.ch1_vdiv_alt = 0;
    rec_.ch2_vdiv_alt = 0;
    rec_.ch1_sensitivity = sensitivity_of(scale(0));
    rec_.ch2_sensitivity = sensitivity_of(scale(1));
    const int source = trigger_channel();
    rec_.trig_channel = static_cast<uint8_t>(source < 0 ? 2 : source);
    rec_.ch1_trig_level = level_in_units(rec_.ch1_position, trig_level_uv_[0], scale(0));
    rec_.ch2_trig_level = level_in_units(rec_.ch2_position, trig_level_uv_[1], scale(1));

    const uint64_t magnitude =
        static_cast<uint64_t>(hpos_tenth_ns_ < 0 ? -hpos_tenth_ns_ : hpos_tenth_ns_);
    rec_.hpos_positive = hpos_tenth_ns_ >= 0 ? 1 : 0;
    rec_.hpos_fine_positive = rec_.hpos_positive;
    rec_.hpos_coarse = static_cast<uint32_t>(magnitude / 40);
    rec_.hpos_fine = static_cast<uint8_t>(magnitude % 40);

    rec_.top_indicator = shift_ ? 1 : 0;
    rec_.ref_page_mode = shift_ ? 1 : 0;
    rec_.slot_page_mode = shift_ ? 1 : 0;

    if (single_armed_) {
        rec_.display_kind = kKindSingleArmed;
    } else if (!running_) {
        rec_.display_kind = kKindStopped;
    } else if (roll_mode()) {
        rec_.display_kind = kKindRolling;
    } else {
        rec_.display_kind = triggered_ ? kKindTriggered : kKindWaiting;
    }
}

}  // namespace glintdeck::sim
