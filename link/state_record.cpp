/*
 * Decodes the state record in place with a reader that moves through the payload. The order and
 * widths of the reads are the wire layout: leaving one out or swapping two of different width
 * shifts the fields after it. Measurement bytes are compared with the old record before they
 * replace it, which is how changed readout slots are found.
 */
#include "link/state_record.h"

#include <cstring>

#include "link/wire_bytes.h"

namespace glintdeck {

namespace {

// Walks the payload once, front to back, in the order of the wire layout.
class RecordReader {
  public:
    explicit RecordReader(const uint8_t* payload) : p_(payload) {}

    uint8_t u8() { return p_[pos_++]; }
    uint16_t u16() { return read_le16(take(2)); }
    int16_t s16() { return static_cast<int16_t>(u16()); }
    uint32_t u32() { return read_le32(take(4)); }
    // N comes from the destination array, so resizing such a field in StateRecord also moves every
    // later read.
    template <int N>
    void bytes(uint8_t (&out)[N]) {
        std::memcpy(out, take(N), N);
    }
    void skip(int n) { pos_ += n; }

  private:
    // Returns the current place and then advances. There is no end check, so the payload must hold
    // all 96 bytes.
    const uint8_t* take(int n) {
        const uint8_t* at = p_ + pos_;
        pos_ += n;
        return at;
    }

    const uint8_t* p_;
    int pos_ = 0;
};

// Stores one measurement byte, raising the slot's flag when it differs from the previous
// record's. The kept value is the record field itself.
void take_meas_byte(uint8_t& kept, uint8_t incoming, uint8_t& flag) {
    // The flag is only ever raised here, so a change stays marked over several records until the
    // engine clears it.
    if (kept != incoming) flag = 1;
    kept = incoming;
}

void decode_measurements(StateRecord& r, MeasChanged& changed, RecordReader& in) {
    uint8_t types[kReadoutSlots];
    uint8_t sources[kReadoutSlots];
    // The wire sends all five types and then all five sources, so both are read before they are
    // paired by slot.
    in.bytes(types);
    in.bytes(sources);
    for (int i = 0; i < kReadoutSlots; ++i) {
        take_meas_byte(r.meas_type[i], types[i], changed.flags[i]);
        take_meas_byte(r.meas_source[i], sources[i], changed.flags[i]);
    }
}

}  // namespace

void decode_state_record(StateRecord& r, MeasChanged& changed, const uint8_t* payload) {
    RecordReader in(payload);
    r.menu_id = in.u8();  // 0
    r.trig_type = in.u8();
    // Three groups of four bytes.
    for (auto& group : r.trig_params) in.bytes(group);  // 2..13
    r.ch1_on = in.u8();                                 // 14
    r.ch2_on = in.u8();
    in.bytes(r.ch1_menu);  // 16
    in.bytes(r.ch2_menu);  // 21
    r.text_set = in.u8();  // 26
    r.ch1_sensitivity = in.u16();
    r.ch2_sensitivity = in.u16();
    in.bytes(r.ref_shown);  // 31
    r.ref_page = in.u8();   // 41
    r.ref_page_mode = in.u8();
    r.slot_page = in.u8();
    r.slot_page_mode = in.u8();
    r.xy_mode = in.u8();  // 45
    r.display_value = in.u8();
    // Needs the previous record's values still in r, so r must not be reset before decoding.
    decode_measurements(r, changed, in);  // 47..56
    r.acquire_mode = in.u8();             // 57
    r.trig_time_range = in.u8();
    r.trig_time_value = in.u16();  // 59
    r.math_mode = in.u8();         // 61
    r.ch1_position = in.u8();
    r.ch2_position = in.u8();
    r.ch1_vdiv_range = in.u8();  // 64
    r.ch2_vdiv_range = in.u8();
    r.ch1_vdiv_value = in.u16();  // 66
    r.ch2_vdiv_value = in.u16();
    r.ch1_vdiv_alt = in.u8();  // 70
    r.ch2_vdiv_alt = in.u8();
    r.top_indicator = in.u8();
    r.hpos_positive = in.u8();  // 73
    r.hpos_fine_positive = in.u8();
    r.hpos_coarse = in.u32();  // 75
    r.hpos_fine = in.u8();     // 79
    r.timebase = in.u8();
    r.trig_channel = in.u8();
    r.ch1_trig_level = in.u8();
    r.ch2_trig_level = in.u8();
    r.display_kind = in.u8();  // 84
    in.skip(1);                // 85: reserved, carries nothing the screen shows
    r.fft_timebase = in.u8();  // 86
    r.fft_vscale = in.u8();
    r.bandwidth = in.u8();
    r.fft_window = in.u8();
    // Signed, unlike the other 16-bit fields: 0xFFFF reads as -1.
    r.fft_vpos = in.s16();  // 90
    r.fft_hpos = in.s16();
    r.fft_zoom = in.u8();   // 94
    // Byte 95 is the last, which makes the 96 bytes of the record.
    r.menu_mark = in.u8();  // 95
}

}  // namespace glintdeck
