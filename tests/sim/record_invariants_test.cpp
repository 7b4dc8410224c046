// Whatever the user presses, in whatever order, the record the instrument sends stays
// meaningful: every field within the values its page or drawer knows.
#include <gtest/gtest.h>

#include <random>

#include "sim/instrument_model.h"
#include "sim/scales.h"

namespace glintdeck::sim {
namespace {

bool known_page(uint8_t id) {
    for (uint8_t page : {5, 6, 7, 13, 15, 17, 21, 22, 116, 216}) {
        if (id == page) return true;
    }
    return false;
}

void expect_meaningful(const StateRecord& r, const InstrumentModel& m, int step) {
    SCOPED_TRACE(step);
    EXPECT_TRUE(known_page(r.menu_id));
    EXPECT_LE(r.trig_type, 2);
    for (int t = 0; t < 3; ++t) EXPECT_LE(r.trig_params[t][0], t == 0 ? 4 : 3);
    EXPECT_EQ(r.trig_channel, m.trigger_channel() < 0 ? 2 : m.trigger_channel());
    for (int i = 0; i < 5; ++i) {
        EXPECT_LE(r.meas_type[i], 11);
        EXPECT_LE(r.meas_source[i], 1);
    }
    EXPECT_LE(r.ch1_menu[0], 2);
    EXPECT_LE(r.ch1_menu[3], 3);
    EXPECT_LE(r.ch2_menu[3], 3);
    for (uint8_t range : {r.ch1_vdiv_range, r.ch2_vdiv_range}) {
        EXPECT_GE(range, kMinRange);
        EXPECT_LE(range, kMaxRange);
    }
    // A coarse value or a fine one between it and the next range's.
    for (const VerticalScale s : {m.scale(0), m.scale(1)}) {
        EXPECT_GE(s.value, volts_per_div(s.range).value);
        if (s.range < kMaxRange) {
            EXPECT_LT(microvolts_of(s), volts_per_div(s.range + 1).microvolts);
        } else {
            EXPECT_EQ(s.value, 500);
        }
    }
    EXPECT_EQ(r.ch1_vdiv_value, m.scale(0).value);
    EXPECT_EQ(r.ch2_sensitivity, sensitivity_of(m.scale(1)));
    EXPECT_LE(r.timebase, kMaxTimebase);
    if (m.spectrum_on()) {
        EXPECT_LE(r.timebase, kLastSpectrumTimebase);
    }
    for (uint8_t p : {r.ch1_position, r.ch2_position}) {
        EXPECT_GE(p, 2);
        EXPECT_LE(p, 252);
    }
    EXPECT_LT(r.hpos_fine, 40);
    EXPECT_EQ(r.hpos_positive, r.hpos_fine_positive);
    EXPECT_TRUE(r.fft_zoom == 1 || r.fft_zoom == 2 || r.fft_zoom == 5);
    EXPECT_LE(r.fft_window, 3);
    EXPECT_LE(r.fft_vscale, 4);
    EXPECT_EQ(r.acquire_mode & 0x3C, 0);     // only the mode bits 6, 7 and the count
    EXPECT_NE(r.acquire_mode & 0xC0, 0xC0);  // never two modes at once
    EXPECT_LE(r.display_value, 100);
    EXPECT_GE(r.trig_time_range, 1);
    EXPECT_LE(r.trig_time_range, 8);
    EXPECT_LE(r.trig_time_value, 999);
    EXPECT_LE(r.menu_mark, 5);
    for (int j = 0; j < 10; ++j) {
        if (r.ref_shown[j]) {
            EXPECT_TRUE(m.slot(j).filled);
        }
    }
}

TEST(RecordInvariants, HoldForAnySequenceOfCodes) {
    InstrumentModel m;
    uint8_t records[kSampleRecordSize] = {};
    records[3] = 90;
    m.remember_records(records, records);
    std::mt19937 random(1234);
    for (int step = 0; step < 20000; ++step) {
        m.apply_code(static_cast<uint8_t>(random() & 0xFF));
        if (step % 97 == 0) m.finish_single_capture();
        expect_meaningful(m.take_record(), m, step);
        if (HasFailure()) break;  // one broken step tells it all
    }
}

}  // namespace
}  // namespace glintdeck::sim
