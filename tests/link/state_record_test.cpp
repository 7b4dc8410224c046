/*
 * Feeds hand-made byte records to decode_state_record and checks the StateRecord and the
 * MeasChanged flags that come out. One group ties fields to their wire positions, byte order and
 * sign; the other covers the flags for measurement slots whose type or source changed. The decoder
 * compares a new record with the values still held in the StateRecord, so tests of changes must
 * pass the same object to successive calls. It raises flags but does not lower them, so the caller
 * clears them between records.
 */
#include "link/state_record.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace glintdeck {
namespace {

using Record = std::array<uint8_t, kStateRecordSize>;

// Every byte different, so a field read from the wrong position shows.
Record distinct_bytes() {
    // Since 37 is odd, i * 37 does not repeat modulo 256 within 256 positions. Byte 0 is 11, byte
    // 1 is 48, and byte 7 wraps from 270 to 14.
    Record r{};
    for (int i = 0; i < kStateRecordSize; ++i) r[i] = static_cast<uint8_t>(i * 37 + 11);
    return r;
}

struct FieldCase {
    std::string name;
    int pos;
    int width;  // 1, 2 or 4 bytes, little-endian
    bool is_signed;
    // int64_t holds both the unsigned 32-bit and the signed 16-bit fields without changing their
    // value, so one comparison serves all widths.
    std::function<int64_t(const StateRecord&)> get;
};

// Works out the value from the raw bytes, independently of the decoder. For ch1_sensitivity at 27
// the bytes are 0xF2 and 0x17, which give 0x17F2, or 6130.
int64_t expected_value(const Record& b, const FieldCase& f) {
    uint32_t v = 0;
    // Runs from the highest address down, because the last byte of a little-endian field is the
    // most significant.
    for (int i = f.width - 1; i >= 0; --i) v = (v << 8) | b[f.pos + i];
    // Only two-byte fields are sign-extended; a signed case of another width would be compared as
    // unsigned.
    if (f.is_signed && f.width == 2) return static_cast<int16_t>(v);
    return v;
}

class DecodedField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(DecodedField, ComesFromItsWirePosition) {
    const Record bytes = distinct_bytes();
    StateRecord record;
    MeasChanged changed;
    decode_state_record(record, changed, bytes.data());
    EXPECT_EQ(GetParam().get(record), expected_value(bytes, GetParam()));
}

// The expression serves both as the test name and as the member that is read, so the two cannot
// drift apart.
#define FIELD(expr, pos, width)                                                        \
    FieldCase {                                                                        \
#expr, pos, width, false, [](const StateRecord& r) { return int64_t(r.expr); } \
    }
// The width is fixed at 2 because expected_value handles the sign for that width alone.
#define SIGNED(expr, pos)                                                         \
    FieldCase {                                                                   \
#expr, pos, 2, true, [](const StateRecord& r) { return int64_t(r.expr); } \
    }

// First and last element of every array: a wrong array length shifts every later field.
INSTANTIATE_TEST_SUITE_P(
    WireLayout, DecodedField,
    ::testing::Values(
        FIELD(menu_id, 0, 1), FIELD(trig_type, 1, 1), FIELD(trig_params[0][0], 2, 1),
        FIELD(trig_params[1][0], 6, 1), FIELD(trig_params[2][3], 13, 1), FIELD(ch1_on, 14, 1),
        FIELD(ch2_on, 15, 1), FIELD(ch1_menu[0], 16, 1), FIELD(ch1_menu[4], 20, 1),
        FIELD(ch2_menu[0], 21, 1), FIELD(ch2_menu[4], 25, 1), FIELD(text_set, 26, 1),
        FIELD(ch1_sensitivity, 27, 2), FIELD(ch2_sensitivity, 29, 2), FIELD(ref_shown[0], 31, 1),
        FIELD(ref_shown[9], 40, 1), FIELD(ref_page, 41, 1), FIELD(ref_page_mode, 42, 1),
        FIELD(slot_page, 43, 1), FIELD(slot_page_mode, 44, 1), FIELD(xy_mode, 45, 1),
        FIELD(display_value, 46, 1), FIELD(meas_type[0], 47, 1), FIELD(meas_type[4], 51, 1),
        FIELD(meas_source[0], 52, 1), FIELD(meas_source[4], 56, 1), FIELD(acquire_mode, 57, 1),
        FIELD(trig_time_range, 58, 1), FIELD(trig_time_value, 59, 2), FIELD(math_mode, 61, 1),
        FIELD(ch1_position, 62, 1), FIELD(ch2_position, 63, 1), FIELD(ch1_vdiv_range, 64, 1),
        FIELD(ch2_vdiv_range, 65, 1), FIELD(ch1_vdiv_value, 66, 2), FIELD(ch2_vdiv_value, 68, 2),
        FIELD(ch1_vdiv_alt, 70, 1), FIELD(ch2_vdiv_alt, 71, 1), FIELD(top_indicator, 72, 1),
        FIELD(hpos_positive, 73, 1), FIELD(hpos_fine_positive, 74, 1), FIELD(hpos_coarse, 75, 4),
        FIELD(hpos_fine, 79, 1), FIELD(timebase, 80, 1), FIELD(trig_channel, 81, 1),
        FIELD(ch1_trig_level, 82, 1), FIELD(ch2_trig_level, 83, 1), FIELD(display_kind, 84, 1),
        FIELD(fft_timebase, 86, 1), FIELD(fft_vscale, 87, 1), FIELD(bandwidth, 88, 1),
        FIELD(fft_window, 89, 1), SIGNED(fft_vpos, 90), SIGNED(fft_hpos, 92),
        FIELD(fft_zoom, 94, 1), FIELD(menu_mark, 95, 1)),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so trig_params[0][0] becomes
        // trig_params_0__0_.
        std::string n = info.param.name;
        for (char& c : n)
            if (c == '[' || c == ']') c = '_';
        return n;
    });

#undef FIELD
#undef SIGNED

// In distinct_bytes both signed fields happen to be positive, 0x320D and 0x7C57, so negative
// values need this test.
TEST(StateRecordDecoder, WideFieldsAreLittleEndianAndKeepTheirSign) {
    Record b{};
    b[27] = 0xC8;  // ch1_sensitivity 200
    b[29] = 0x00;
    // Read in the wrong byte order, this field would give 1 instead of 256.
    b[30] = 0x01;  // ch2_sensitivity 256
    b[75] = b[76] = b[77] = b[78] = 0xFF;
    b[90] = b[91] = 0xFF;  // fft_vpos -1
    // Byte 92 stays 0, so the pair is 0x8000, the lowest value of a signed 16-bit field.
    b[93] = 0x80;          // fft_hpos -32768
    StateRecord r;
    MeasChanged changed;
    decode_state_record(r, changed, b.data());
    EXPECT_EQ(r.ch1_sensitivity, 200);
    EXPECT_EQ(r.ch2_sensitivity, 256);
    EXPECT_EQ(r.hpos_coarse, 4294967295u);
    EXPECT_EQ(r.fft_vpos, -1);
    EXPECT_EQ(r.fft_hpos, -32768);
}

TEST(StateRecordDecoder, ReservedByteHasNoEffect) {
    Record a = distinct_bytes();
    Record b = a;
    // Inverting turns every bit of the byte over, so a decoder that used any part of it would give
    // a different result. Its neighbours at 84 and 86 are real fields and stay equal.
    b[85] = static_cast<uint8_t>(~a[85]);
    StateRecord ra, rb;
    MeasChanged ca, cb;
    decode_state_record(ra, ca, a.data());
    decode_state_record(rb, cb, b.data());
    EXPECT_EQ(ra, rb);
    EXPECT_EQ(ca, cb);
}

TEST(StateRecordDecoder, OverwritesEveryKeptField) {
    // A record of zeros replaces every start value, so no field is left undecoded.
    Record zeros{};
    StateRecord r;
    MeasChanged changed;
    decode_state_record(r, changed, zeros.data());
    StateRecord all_zero;
    // The start values of StateRecord are not all zero, so the reference object is cleared as raw
    // memory. The cast to void* keeps compilers from warning about memset on a class type.
    std::memset(static_cast<void*>(&all_zero), 0, sizeof all_zero);
    EXPECT_EQ(r, all_zero);
    // No flag is raised, because the measurement slots of a new StateRecord already start at zero.
    EXPECT_EQ(changed, MeasChanged{});
}

// meas_changed: the decoder compares against the previous record's values.
struct MeasCase {
    std::string name;
    std::function<void(Record&)> first;   // applied to an all-zero record
    std::function<void(Record&)> second;  // applied to a copy of the first
    std::array<uint8_t, kReadoutSlots> flags_after_second;
};

class MeasChangedRule : public ::testing::TestWithParam<MeasCase> {};

TEST_P(MeasChangedRule, FlagsExactlyTheSlotsThatChanged) {
    Record first{};
    GetParam().first(first);
    // Starting from a copy means that only the bytes the second function touches can differ.
    Record second = first;
    GetParam().second(second);

    StateRecord r;
    MeasChanged changed;
    decode_state_record(r, changed, first.data());
    // The first record may have raised flags of its own, and the decoder would leave them
    // standing, so without this they would be taken for changes of the second.
    changed = MeasChanged{};  // as the engine leaves them after erasing every slot
    decode_state_record(r, changed, second.data());
    for (int i = 0; i < kReadoutSlots; ++i)
        EXPECT_EQ(changed.flags[i], GetParam().flags_after_second[i]) << "slot " << i;
}

auto no_change = [](Record&) {};

// Types lie at bytes 47 to 51 and sources at 52 to 56, one per slot. OnlySource3 goes from 1 back
// to 0, so a change to zero counts as much as a change away from it.
INSTANTIATE_TEST_SUITE_P(Cases, MeasChangedRule,
                         ::testing::Values(MeasCase{"SameRecordRaisesNothing",
                                                    [](Record& b) {
                                                        // Fills all ten type and source bytes with non-zero
                                                        // values, so the decoder has to compare with the
                                                        // previous record and not merely test for zero.
                                                        for (int i = 47; i < 57; ++i)
                                                            b[i] = static_cast<uint8_t>(i);
                                                    },
                                                    no_change,
                                                    {0, 0, 0, 0, 0}},
                                           MeasCase{"OnlySource3",
                                                    [](Record& b) { b[52 + 3] = 1; },
                                                    [](Record& b) { b[52 + 3] = 0; },
                                                    {0, 0, 0, 1, 0}},
                                           MeasCase{"TypeOfSlot0AndSourceOfSlot4",
                                                    no_change,
                                                    [](Record& b) {
                                                        b[47] = 7;
                                                        b[56] = 1;
                                                    },
                                                    {1, 0, 0, 0, 1}},
                                           MeasCase{"TypeAndSourceOfOneSlotRaiseOneFlag",
                                                    no_change,
                                                    [](Record& b) {
                                                        // Bytes 49 and 54 are both slot 2: 49 - 47 and 54 -
                                                        // 52.
                                                        b[49] = 3;
                                                        b[54] = 1;
                                                    },
                                                    {0, 0, 1, 0, 0}},
                                           MeasCase{
                                               "OtherFieldsDoNotCount",
                                               no_change,
                                               [](Record& b) {
                                                   b[46] =
                                                       9;  // display_value, just before the slots
                                                   b[57] = 9;  // acquire_mode, just after
                                               },
                                               {0, 0, 0, 0, 0}}),
                         [](const auto& info) { return info.param.name; });

// With no record before it, the first one is compared with the zero start values, so slots in use
// are flagged at once.
TEST(StateRecordDecoder, FirstRecordFlagsTheSlotsThatAreNotZero) {
    Record b{};
    b[48] = 2;      // meas_type[1]
    b[52 + 4] = 1;  // meas_source[4]
    StateRecord r;
    MeasChanged changed;
    decode_state_record(r, changed, b.data());
    EXPECT_EQ(changed, (MeasChanged{{0, 1, 0, 0, 1}}));
}

TEST(StateRecordDecoder, LeavesRaisedFlagsForTheEngineToClear) {
    Record b{};
    b[47] = 1;
    StateRecord r;
    MeasChanged changed;
    decode_state_record(r, changed, b.data());
    // The comparison finds no difference this time, but the flag from the first call must survive
    // until someone clears it.
    decode_state_record(r, changed, b.data());  // unchanged record
    EXPECT_EQ(changed.flags[0], 1);
}

}  // namespace
}  // namespace glintdeck
