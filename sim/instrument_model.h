#pragma once
// The simulated KR-730's settings and what its keys and knobs do to them. The model keeps
// a StateRecord as the truth for everything the record shows, plus the few things the
// record shows only indirectly (horizontal position in time, trigger level in volts, run
// state, shift and gear). It owns the stored-waveform slots; the acquisition hands it the
// records it last sent so that a save stores what the user saw.

#include <cstdint>

#include "link/instrument_data.h"
#include "link/state_record.h"
#include "sim/scales.h"

namespace glintdeck::sim {

inline constexpr int kSimSlots = kStoredSlots;
inline constexpr double kPulseEqualTolerance = 0.05;

// Settings restored by a recall.
struct SavedSetup {
    uint8_t ch_on[2] = {};
    VerticalScale scale[2] = {};
    uint8_t position[2] = {};
    uint8_t timebase = 0;
    int64_t hpos_tenth_ns = 0;
};

struct StoredSlot {
    bool filled = false;
    uint8_t ch1[kStoredRecordSize] = {};
    uint8_t ch2[kStoredRecordSize] = {};
    SavedSetup setup;
};

// Whether a pulse of this width lets the record's pulse-width trigger fire: shorter,
// longer, equal (within kPulseEqualTolerance) or not equal to the set time, by the condition
// option 0..3. True for the other trigger types.
bool pulse_width_qualifies(const StateRecord& r, double width_seconds);

// Acquisition modes as the acquire page shows them: item 1 (peak detect) is highlighted
// while bit 7 is set, item 4 (averaging) while bit 6 is, and item 2 (sample) while bits
// 2..7 are all clear; bits 0..1 are the index of the average count 4, 16, 64, 128. The
// model never sets both mode bits.
enum class AcquireKind { sample, peak_detect, average };
inline constexpr uint8_t kAcquireSample = 0x00;
inline constexpr uint8_t kAcquirePeakDetectBit = 0x80;
inline constexpr uint8_t kAcquireAverageBit = 0x40;
inline constexpr uint8_t kAcquireCountBits = 0x03;

class InstrumentModel {
  public:
    InstrumentModel();

    // Acts on one key code (a key 0..26 or a knob step); unknown codes change nothing.
    void apply_code(uint8_t code);

    // The record as the instrument sends it now. Clears the one-shot `menu_mark` feedback
    // once it has been handed out.
    StateRecord take_record();
    const StateRecord& record() const { return rec_; }
    // The menus' text set at power-on (0 Chinese, 1 English), as the instrument's
    // DISPLAY page sets it.
    void set_text_set(uint8_t text_set) { rec_.text_set = text_set; }

    // Acquisition side.
    bool running() const { return running_; }
    bool single_armed() const { return single_armed_; }
    bool take_force_trigger();
    void finish_single_capture();  // the armed single sequence has its record: stop
    void set_triggered(bool triggered);
    int64_t hpos_tenth_ns() const { return hpos_tenth_ns_; }
    int32_t trig_level_uv(int channel) const { return trig_level_uv_[channel]; }
    // The channel's volts per division, as the record's range and number say it.
    VerticalScale scale(int channel) const;
    AcquireKind acquire_kind() const;
    int average_count() const;
    bool spectrum_on() const { return shows_spectrum(rec_.math_mode); }
    bool roll_mode() const;
    // Which channel feeds the trigger: 0 CH1, 1 CH2, -1 a source without a signal here.
    int trigger_channel() const;
    // The edge the trigger fires on (for a pulse-width trigger, the edge that ends a pulse).
    bool trigger_rising() const;
    bool normal_sweep() const { return rec_.trig_params[0][2] != 0; }
    void set_fft_timebase(uint8_t timebase) { rec_.fft_timebase = timebase; }

    // The records last sent, kept for saving.
    void remember_records(const uint8_t* ch1, const uint8_t* ch2);
    const StoredSlot& slot(int j) const { return slots_[j]; }
    // Raised when a slot was saved or erased; the instrument then resends blocks 10..29.
    bool take_slots_changed();

  private:
    void apply_key(uint8_t code);
    void apply_knob(int knob, int step);
    void open_page(uint8_t page);
    void press_channel_menu(int channel);
    void press_measure();
    void press_soft_key(int item);
    void press_plus_minus(int direction, bool repeat);

    void soft_key_channel(int channel, int item);
    void soft_key_math(int item);
    void soft_key_trigger(int item);
    void soft_key_display(int item);
    void soft_key_acquire(int item);
    void soft_key_measure(int item);
    void soft_key_reference(int item);
    void soft_key_save_recall(int item);

    void step_trigger_source();
    void set_to_50_percent();
    void set_to_zero();
    void auto_set();
    void step_trig_time(int amount);

    void turn_position(int channel, int step);
    void turn_horizontal(int step);
    void turn_level(int step);
    void turn_volts_per_div(int channel, int step);
    void turn_time_per_div(int step);

    void save_slot(int j, int item);
    void recall_slot(int j, int item);
    void set_scale(int channel, VerticalScale s);
    void clamp_hpos();
    void keep_spectrum_out_of_roll();
    void sync_derived();

    StateRecord rec_;
    int64_t hpos_tenth_ns_ = 0;  // signed horizontal position in 0.1 ns
    int32_t trig_level_uv_[2] = {};
    bool running_ = true;
    bool single_armed_ = false;
    bool force_trigger_ = false;
    bool triggered_ = false;
    bool shift_ = false;
    int gear_ = 1;  // knob steps are multiplied by this (SHIFT GEARS: 1 or 5)
    bool slots_changed_ = false;
    bool have_records_ = false;
    uint8_t last_ch1_[kSampleRecordSize] = {};
    uint8_t last_ch2_[kSampleRecordSize] = {};
    StoredSlot slots_[kSimSlots];
};

}  // namespace glintdeck::sim
