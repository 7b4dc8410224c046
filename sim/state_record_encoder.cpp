/*
 * Flattens a settings record into a byte buffer supplied by the caller, each field at a fixed
 * absolute offset. Nothing is kept between calls, and once the buffer is cleared the writes don't
 * depend on each other's order.
 */
#include "sim/state_record_encoder.h"

#include <cstring>

#include "sim/wire_format.h"

namespace glintdeck::sim {

void encode_state_record(const StateRecord& r, uint8_t* p) {
    // Byte 85 is the one offset no later line writes, so clearing first is what makes equal
    // settings give equal bytes.
    std::memset(p, 0, kStateRecordSize);
    p[0] = r.menu_id;
    p[1] = r.trig_type;
    std::memcpy(p + 2, r.trig_params, 12);
    p[14] = r.ch1_on;
    p[15] = r.ch2_on;
    std::memcpy(p + 16, r.ch1_menu, 5);
    std::memcpy(p + 21, r.ch2_menu, 5);
    p[26] = r.text_set;
    write_le16(p + 27, r.ch1_sensitivity);
    write_le16(p + 29, r.ch2_sensitivity);
    std::memcpy(p + 31, r.ref_shown, 10);
    p[41] = r.ref_page;
    p[42] = r.ref_page_mode;
    p[43] = r.slot_page;
    p[44] = r.slot_page_mode;
    p[45] = r.xy_mode;
    p[46] = r.display_value;
    // The two runs fill 47 to 51 and 52 to 56, so a kReadoutSlots other than 5 would mean moving
    // the offsets after them.
    std::memcpy(p + 47, r.meas_type, kReadoutSlots);
    std::memcpy(p + 52, r.meas_source, kReadoutSlots);
    p[57] = r.acquire_mode;
    p[58] = r.trig_time_range;
    write_le16(p + 59, r.trig_time_value);
    p[61] = r.math_mode;
    p[62] = r.ch1_position;
    p[63] = r.ch2_position;
    p[64] = r.ch1_vdiv_range;
    p[65] = r.ch2_vdiv_range;
    write_le16(p + 66, r.ch1_vdiv_value);
    write_le16(p + 68, r.ch2_vdiv_value);
    p[70] = r.ch1_vdiv_alt;
    p[71] = r.ch2_vdiv_alt;
    p[72] = r.top_indicator;
    p[73] = r.hpos_positive;
    p[74] = r.hpos_fine_positive;
    write_le32(p + 75, r.hpos_coarse);
    p[79] = r.hpos_fine;
    p[80] = r.timebase;
    p[81] = r.trig_channel;
    p[82] = r.ch1_trig_level;
    p[83] = r.ch2_trig_level;
    p[84] = r.display_kind;
    p[86] = r.fft_timebase;
    p[87] = r.fft_vscale;
    p[88] = r.bandwidth;
    p[89] = r.fft_window;
    // The cast keeps the value modulo 65536: -2 goes out as 0xFFFE.
    write_le16(p + 90, static_cast<uint16_t>(r.fft_vpos));
    write_le16(p + 92, static_cast<uint16_t>(r.fft_hpos));
    p[94] = r.fft_zoom;
    p[95] = r.menu_mark;
}

}  // namespace glintdeck::sim
