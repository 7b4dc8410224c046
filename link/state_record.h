#pragma once
// The instrument's 96-byte state record (block 9) and its decoded copy. Field names,
// widths and signedness follow the wire layout; default member values are the values
// in force before the first record arrives.

#include <cstdint>

namespace glintdeck {

inline constexpr int kStateRecordSize = 96;
inline constexpr int kReadoutSlots = 5;

struct StateRecord {
    uint8_t menu_id = 5;
    uint8_t trig_type = 0;
    uint8_t trig_params[3][4] = {};
    uint8_t ch1_on = 1;
    uint8_t ch2_on = 0;
    uint8_t ch1_menu[5] = {};
    uint8_t ch2_menu[5] = {};
    uint8_t text_set = 0;
    uint16_t ch1_sensitivity = 500;
    uint16_t ch2_sensitivity = 500;
    uint8_t ref_shown[10] = {};
    uint8_t ref_page = 0;
    uint8_t ref_page_mode = 0;
    uint8_t slot_page = 0;
    uint8_t slot_page_mode = 0;
    uint8_t xy_mode = 0;
    uint8_t display_value = 50;
    uint8_t meas_type[kReadoutSlots] = {};
    uint8_t meas_source[kReadoutSlots] = {};
    uint8_t acquire_mode = 128;
    uint8_t trig_time_range = 1;
    uint16_t trig_time_value = 50;
    uint8_t math_mode = 128;  // bit 7: no math trace
    uint8_t ch1_position = 127;
    uint8_t ch2_position = 127;
    uint8_t ch1_vdiv_range = 5;
    uint8_t ch2_vdiv_range = 5;
    uint16_t ch1_vdiv_value = 500;
    uint16_t ch2_vdiv_value = 500;
    uint8_t ch1_vdiv_alt = 0;
    uint8_t ch2_vdiv_alt = 0;
    uint8_t top_indicator = 0;
    uint8_t hpos_positive = 1;
    uint8_t hpos_fine_positive = 1;
    uint32_t hpos_coarse = 0;
    uint8_t hpos_fine = 0;
    uint8_t timebase = 2;
    uint8_t trig_channel = 0;
    uint8_t ch1_trig_level = 117;
    uint8_t ch2_trig_level = 117;
    uint8_t display_kind = 3;
    // byte 85 is reserved and not kept
    uint8_t fft_timebase = 0;
    uint8_t fft_vscale = 0;
    uint8_t bandwidth = 0;
    uint8_t fft_window = 0;
    int16_t fft_vpos = 0;
    int16_t fft_hpos = 0;
    uint8_t fft_zoom = 1;
    uint8_t menu_mark = 0;

    bool operator==(const StateRecord&) const = default;
};

// Per readout slot: raised by the decoder when the slot's meas_type or meas_source
// changed from the previous record; cleared by the engine once it has erased the slot.
struct MeasChanged {
    uint8_t flags[kReadoutSlots] = {};

    bool operator==(const MeasChanged&) const = default;
};

// What the values of some fields mean, named once for every reader of the record.

// Timebases 0..21 are triggered: their traces come as sample pairs and show the trigger and
// position markers and the time readouts. Above 21 the instrument rolls the trace.
inline constexpr uint8_t kLastTriggeredTimebase = 21;
constexpr bool is_roll_timebase(uint8_t timebase) {
    return timebase > kLastTriggeredTimebase;
}

// math_mode 3 and 4 show the FFT spectrum (of CH1 and of CH2) in place of the traces.
constexpr bool shows_spectrum(uint8_t math_mode) {
    return math_mode == 3 || math_mode == 4;
}

// The measure page has two menu_ids: 116 highlights the readout types, 216 the sources.
inline constexpr uint8_t kMeasureTypesPage = 116;
inline constexpr uint8_t kMeasureSourcesPage = 216;
constexpr bool is_measure_page(uint8_t menu_id) {
    return menu_id == kMeasureTypesPage || menu_id == kMeasureSourcesPage;
}

// Decodes the 96 payload bytes of a block 9 into `record`, raising `changed` for every
// readout slot whose type or source differs from the record's previous values.
void decode_state_record(StateRecord& record, MeasChanged& changed, const uint8_t* payload);

}  // namespace glintdeck
