/*
 * Checks that a state record comes through encoding, decoding and encoding again with the same
 * bytes. A helper builds a record of hand-picked values and the one test sends it both ways. A few
 * payload bytes are also checked at fixed offsets, because the round trip alone would still pass
 * if encoder and decoder agreed on a wrong layout.
 */
#include "sim/state_record_encoder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace glintdeck::sim {
namespace {

// Every field at a value of its own, wide fields with both bytes distinct, so that a
// field written to the wrong place or with the wrong byte order shows.
StateRecord distinct_record() {
    StateRecord r;
    r.menu_id = 216;
    r.trig_type = 2;
    // Group g holds 10g+1 to 10g+4, so trig_params[2][3] is 20 + 3 + 1 = 24, the value the test
    // looks for after decoding.
    for (int g = 0; g < 3; ++g)
        for (int b = 0; b < 4; ++b) r.trig_params[g][b] = static_cast<uint8_t>(10 * g + b + 1);
    r.ch1_on = 2;
    r.ch2_on = 3;
    for (int i = 0; i < 5; ++i) {
        r.ch1_menu[i] = static_cast<uint8_t>(40 + i);
        r.ch2_menu[i] = static_cast<uint8_t>(50 + i);
        r.meas_type[i] = static_cast<uint8_t>(60 + i);
        r.meas_source[i] = static_cast<uint8_t>(70 + i);
    }
    r.text_set = 4;
    r.ch1_sensitivity = 0x1234;
    r.ch2_sensitivity = 0x5678;
    for (int j = 0; j < 10; ++j) r.ref_shown[j] = static_cast<uint8_t>(80 + j);
    r.ref_page = 5;
    r.ref_page_mode = 6;
    r.slot_page = 7;
    r.slot_page_mode = 8;
    r.xy_mode = 9;
    r.display_value = 91;
    r.acquire_mode = 0xC3;
    r.trig_time_range = 8;
    r.trig_time_value = 0xABCD;
    r.math_mode = 0x44;
    r.ch1_position = 31;
    r.ch2_position = 223;
    r.ch1_vdiv_range = 11;
    r.ch2_vdiv_range = 12;
    r.ch1_vdiv_value = 0x0102;
    r.ch2_vdiv_value = 0x0304;
    r.ch1_vdiv_alt = 13;
    r.ch2_vdiv_alt = 14;
    r.top_indicator = 15;
    r.hpos_positive = 0;
    r.hpos_fine_positive = 16;
    r.hpos_coarse = 0xFEDCBA98u;
    r.hpos_fine = 39;
    r.timebase = 30;
    r.trig_channel = 17;
    r.ch1_trig_level = 18;
    r.ch2_trig_level = 19;
    r.display_kind = 7;
    r.fft_timebase = 20;
    r.fft_vscale = 21;
    r.bandwidth = 100;
    r.fft_window = 22;
    // Negative and too large for one byte, so losing the sign or the upper byte on the way changes
    // the value.
    r.fft_vpos = -300;
    r.fft_hpos = -0x1234;
    r.fft_zoom = 23;
    r.menu_mark = 24;
    return r;
}

TEST(StateRecordEncoder, IsTheInverseOfTheLinkDecoder) {
    const StateRecord sent = distinct_record();
    // Left uninitialised, so the zero expected at byte 85 has to be written by the encoder.
    uint8_t payload[kStateRecordSize];
    encode_state_record(sent, payload);
    EXPECT_EQ(payload[85], 0);  // reserved
    EXPECT_EQ(payload[27], 0x34);
    EXPECT_EQ(payload[28], 0x12);
    // hpos_coarse is 0xFEDCBA98 and goes out lowest byte first, from 0x98 at 75 to 0xFE at 78.
    EXPECT_EQ(payload[75], 0x98);
    EXPECT_EQ(payload[78], 0xFE);

    StateRecord got;
    MeasChanged changed;
    decode_state_record(got, changed, payload);
    uint8_t again[kStateRecordSize];
    encode_state_record(got, again);
    EXPECT_EQ(0, std::memcmp(payload, again, kStateRecordSize));
    EXPECT_EQ(got.fft_vpos, -300);
    EXPECT_EQ(got.hpos_coarse, 0xFEDCBA98u);
    EXPECT_EQ(got.trig_params[2][3], 24);
    EXPECT_EQ(got.meas_source[4], 74);
}

}  // namespace
}  // namespace glintdeck::sim
