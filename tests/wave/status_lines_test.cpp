/*
 * Checks the CH1 and CH2 status pictures cell by cell: label, volts-per-division text, and the
 * zero-level, math, trigger, spectrum and stored-trace markers. StatusFixture holds the state and
 * one frame buffer that both drawers share, so a reference taken from ch1() shows the CH2 picture
 * once ch2() has run, and CH1 checks have to come first. Tests set state fields, draw, compare
 * whole glyph cells with cell_holds and prove absence with column_blank. The status text lies
 * below row 218, which is why the marker checks look at rows 0..218.
 */
#include "wave/status_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/engine/layer_passes.h"
#include "tests/support/ascii_picture.h"
#include "tests/support/param_name.h"
#include "text/glyphs.h"
#include "text/texts.h"

namespace glintdeck {
namespace {

enum class ChannelId : uint8_t { ch1, ch2 };

using Glyph = const uint8_t (&)[9];

// True when byte column `col`, rows row..row+8, holds exactly `glyph`.
::testing::AssertionResult cell_holds(const FrameBuffer& fb, int row, int col, Glyph glyph) {
    // The match is exact: a stray pixel in the cell fails it just as a missing one does, so it
    // also shows that nothing else was mixed into the cell.
    for (int i = 0; i < 9; ++i) {
        if (fb.byte_at(row + i, col) != glyph[i]) {
            return ::testing::AssertionFailure()
                   << "cell at row " << row << ", column " << col << " differs in row " << row + i;
        }
    }
    return ::testing::AssertionSuccess();
}
::testing::AssertionResult cell_holds(const FrameBuffer& fb, int row, int col, uint8_t code) {
    // Codes 0 to 9 are the digits themselves, which lets callers pass a digit's value as the glyph
    // code.
    return cell_holds(fb, row, col, font_8x9[code]);
}
// An empty range counts as blank, because the loop body never runs. The spectrum test meets this
// for a marker at row 211, where it asks for rows 220..218.
bool column_blank(const FrameBuffer& fb, int col, int first_row, int last_row) {
    for (int r = first_row; r <= last_row; ++r)
        if (fb.byte_at(r, col) != 0) return false;
    return true;
}

// Each glyph a marker or label uses must be visible, or the picture tests below could not
// tell a drawn cell from an empty one.
TEST(StatusGlyphs, MarkerAndLabelGlyphsAreVisible) {
    for (int code : {0,  1,  2,  5,  9,  11, 13, 18, 32, 45, 58, 73, 74,
                     75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 93, 94, 95}) {
        bool any = false;
        for (uint8_t row : font_8x9[code]) any = any || row != 0;
        EXPECT_TRUE(any) << "glyph " << code << " is blank";
    }
}

// Both drawers get the same state, stored records and spectrum flag from here, so one setup serves
// both channels. Fields a test does not set keep the start values of InstrumentData, and some
// tests depend on those.
struct StatusFixture {
    std::unique_ptr<InstrumentData> data = std::make_unique<InstrumentData>();
    std::unique_ptr<FrameBuffer> fb = std::make_unique<FrameBuffer>();
    bool spectrum_shown = false;
    StatusFixture() {
        // A non-zero flag marks a slot as empty. Starting with every slot empty keeps stored
        // traces and their markers out of column 0 unless a test asks for them.
        for (int j = 0; j < kStoredSlots; ++j) {
            data->stored_ch1[j][kStoredEmptyFlag] = 1;
            data->stored_ch2[j][kStoredEmptyFlag] = 1;
        }
    }
    StateRecord& state() { return data->state; }
    // Each call redraws the shared buffer from the current state, so a test can change a field and
    // call again without a new fixture.
    const FrameBuffer& ch1() {
        draw_ch1_status(*fb, data->state, data->stored_ch1, spectrum_shown);
        return *fb;
    }
    const FrameBuffer& ch2() {
        draw_ch2_status(*fb, data->state, data->stored_ch2, spectrum_shown);
        return *fb;
    }
};

// Top row of the status text cells, which cover rows 222..230. Blank checks on this line take rows
// 219..233 to include the margins around the cells.
constexpr int kStatusRow = 222;

TEST(StatusLine, Labels) {
    StatusFixture f;
    // This pixel belongs to neither label nor marker, so it can disappear only if the drawer
    // clears the buffer before drawing.
    f.fb->set_pixel(100, 100);
    const FrameBuffer& fb1 = f.ch1();
    EXPECT_FALSE(fb1.pixel(100, 100));  // cleared first
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(cell_holds(fb1, kStatusRow, 1 + i, text_ch1_label[i]));
    // Pins the channel digit itself; the loop above compares the picture with the same table and
    // would not notice a wrong entry in it.
    EXPECT_EQ(text_ch1_label[2], 1);

    const FrameBuffer& fb2 = f.ch2();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(cell_holds(fb2, kStatusRow, 14 + i, text_ch2_label[i]));
    EXPECT_EQ(text_ch2_label[2], 2);
    // Column 3 held the "1" of the CH1 label a moment ago. Its being blank shows that the CH2
    // drawer wiped the CH1 picture from the shared buffer.
    EXPECT_TRUE(column_blank(fb2, 3, 0, 233));
}

// Digits before and after the decimal point: a value of 123 reads 1.23 as n1_2, 12.3 as n2_1 and
// 123 as n3_0. With none, no text is drawn at all.
enum class Cells { none, n1_2, n2_1, n3_0 };
enum class Unit { none, millivolt, volt };

// One range setting with the text and the millivolts it must give. The value is a three-digit
// number whose decimal point comes from range and alt: 123 at range 3 is 12.3 mV with alt 0 and
// 1.23 mV with alt 1.
struct VdivCase {
    uint8_t range;
    uint8_t alt;
    uint16_t value;
    Cells cells;
    Unit unit;
    float mv;  // 7.5: left as it was
};

class StatusVdiv : public ::testing::TestWithParam<VdivCase> {};

// Splits the value as the display does: 123 gives d0 = 1, d1 = 2, d2 = 3. The decimal point has no
// cell of its own; it is part of the glyph taken from font_point_digits, so each layout fills
// three cells.
void expect_value_cells(const FrameBuffer& fb, int col, Cells cells, uint16_t v) {
    const int d0 = v / 100, d1 = (v % 100) / 10, d2 = v % 10;
    switch (cells) {
        case Cells::n1_2:
            EXPECT_TRUE(cell_holds(fb, kStatusRow, col, font_point_digits[d0]));
            EXPECT_TRUE(cell_holds(fb, kStatusRow, col + 1, d1));
            break;
        case Cells::n2_1:
            EXPECT_TRUE(cell_holds(fb, kStatusRow, col, font_lead_digits[d0]));
            EXPECT_TRUE(cell_holds(fb, kStatusRow, col + 1, font_point_digits[d1]));
            break;
        case Cells::n3_0:
            EXPECT_TRUE(cell_holds(fb, kStatusRow, col, d0));
            EXPECT_TRUE(cell_holds(fb, kStatusRow, col + 1, d1));
            break;
        // Eight cells cover the longest text, three digits plus a five-cell millivolt unit, so
        // neither digits nor unit may appear. The return skips the last-digit check, which would
        // fail on a blank cell.
        case Cells::none:
            for (int c = col; c < col + 8; ++c) EXPECT_TRUE(column_blank(fb, c, 219, 233)) << c;
            return;
    }
    // The third digit is a plain glyph in each of the three layouts.
    EXPECT_TRUE(cell_holds(fb, kStatusRow, col + 2, d2));
}

void expect_unit(const FrameBuffer& fb, int col, Unit unit) {
    if (unit == Unit::none) return;
    // The prefix takes one cell and moves the volt-per-division text one to the right. For CH1 the
    // prefix is at column 8 and the text at 9..12; in volts the text is at 8..11.
    if (unit == Unit::millivolt) {
        EXPECT_TRUE(cell_holds(fb, kStatusRow, col++, text_millivolt_prefix));
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(cell_holds(fb, kStatusRow, col + i, text_unit_volt_per_div[i]));
    // The volt text is one cell shorter, so the fifth cell must be blank.
    if (unit == Unit::volt) {
        EXPECT_TRUE(column_blank(fb, col + 4, 219, 233));
    }
}

// Runs each case through both drawers and then through the engine's pass. The CH2 text is the CH1
// text moved 13 columns right: digits from 18 instead of 5, unit from 21 instead of 8.
TEST_P(StatusVdiv, ValueUnitAndMillivolts) {
    const VdivCase& c = GetParam();
    StatusFixture f;
    f.state().ch1_vdiv_range = f.state().ch2_vdiv_range = c.range;
    f.state().ch1_vdiv_alt = f.state().ch2_vdiv_alt = c.alt;
    f.state().ch1_vdiv_value = f.state().ch2_vdiv_value = c.value;
    {
        SCOPED_TRACE("CH1");
        const FrameBuffer& fb = f.ch1();
        expect_value_cells(fb, 5, c.cells, c.value);
        expect_unit(fb, 8, c.unit);
    }
    {
        SCOPED_TRACE("CH2");
        const FrameBuffer& fb = f.ch2();
        expect_value_cells(fb, 18, c.cells, c.value);
        expect_unit(fb, 21, c.unit);
    }
    // The engine's status pass commits both pictures, and keeps the millivolts.
    auto store = std::make_unique<LayerStore>();
    auto ctx = std::make_unique<TurnContext>(*store);
    ctx->data.state = f.state();
    // 7.5 is not the result of any range in the table that has a value, so finding it afterwards
    // means the pass left the field alone.
    ctx->engine.ch1_vdiv_mv = ctx->engine.ch2_vdiv_mv = 7.5f;
    draw_status_layers(*ctx);
    EXPECT_FLOAT_EQ(ctx->engine.ch1_vdiv_mv, c.mv);
    EXPECT_FLOAT_EQ(ctx->engine.ch2_vdiv_mv, c.mv);
    // f.ch2() redraws the shared buffer just before the comparison reads it, and f.ch1() does the
    // same on the next line. Fetching both pictures first would compare one of them with the wrong
    // layer.
    EXPECT_EQ(std::memcmp(store->layers[kCh2StatusLayer], f.ch2().bytes, kShownBytes), 0);
    EXPECT_EQ(std::memcmp(store->layers[kCh1StatusLayer], f.ch1().bytes, kShownBytes), 0);
}

// Ranges 1 to 11 have a value; 0, 12 and 255 stand for those outside. Only alt 1 shifts the point:
// alt 9 at range 5 still gives 50.0. At range 9 the shift also changes the unit, from 1.23 V (1230
// mV) to 123 mV.
INSTANTIATE_TEST_SUITE_P(
    Ranges, StatusVdiv,
    ::testing::Values(VdivCase{1, 0, 250, Cells::n1_2, Unit::millivolt, 2.5f},
                      VdivCase{2, 1, 500, Cells::n1_2, Unit::millivolt, 5.0f},
                      VdivCase{3, 0, 123, Cells::n2_1, Unit::millivolt, 12.3f},
                      VdivCase{3, 1, 123, Cells::n1_2, Unit::millivolt, 1.23f},
                      VdivCase{4, 0, 123, Cells::n2_1, Unit::millivolt, 12.3f},
                      VdivCase{5, 9, 500, Cells::n2_1, Unit::millivolt, 50.0f},
                      VdivCase{6, 0, 123, Cells::n3_0, Unit::millivolt, 123.0f},
                      VdivCase{6, 1, 123, Cells::n2_1, Unit::millivolt, 12.3f},
                      VdivCase{8, 0, 500, Cells::n3_0, Unit::millivolt, 500.0f},
                      VdivCase{9, 0, 123, Cells::n1_2, Unit::volt, 1230.0f},
                      VdivCase{9, 1, 123, Cells::n3_0, Unit::millivolt, 123.0f},
                      VdivCase{11, 0, 500, Cells::n1_2, Unit::volt, 5000.0f},
                      VdivCase{0, 0, 500, Cells::none, Unit::none, 7.5f},
                      VdivCase{12, 0, 500, Cells::none, Unit::none, 7.5f},
                      VdivCase{255, 1, 500, Cells::none, Unit::none, 7.5f}),
    [](const auto& info) {
        const auto& c = info.param;
        return test::param_name("range", c.range, "alt", c.alt, "value", c.value);
    });

// The marker's row is position - 13, so 127 gives 114. Positions below 32 or above 222 stay at row
// 19 or 209 and change to the edge glyphs. The left glyph differs by channel, the right one is
// shared.
struct MarkerCase {
    int position;
    int row;
    uint8_t ch1_left, ch2_left, right;
};

class ZeroMarker : public ::testing::TestWithParam<MarkerCase> {};

// Math mode 0x80 and trigger channel 2 keep the math and trigger markers away, so column 0 above
// and below the cell has to be blank.
TEST_P(ZeroMarker, PointsAtTheZeroLineOrSitsAtTheEdge) {
    const MarkerCase& c = GetParam();
    StatusFixture f;
    f.state().ch1_on = f.state().ch2_on = 1;
    f.state().math_mode = 0x80;
    f.state().trig_channel = 2;
    f.state().ch1_position = f.state().ch2_position = static_cast<uint8_t>(c.position);
    const FrameBuffer& fb1 = f.ch1();
    EXPECT_TRUE(cell_holds(fb1, c.row, 0, c.ch1_left));
    EXPECT_TRUE(cell_holds(fb1, c.row, 1, c.right));
    EXPECT_TRUE(column_blank(fb1, 0, 0, c.row - 1));
    EXPECT_TRUE(column_blank(fb1, 0, c.row + 9, 218));
    const FrameBuffer& fb2 = f.ch2();
    EXPECT_TRUE(cell_holds(fb2, c.row, 0, c.ch2_left));
    EXPECT_TRUE(cell_holds(fb2, c.row, 1, c.right));
}

// Each limit is tested on both sides. Positions 31 and 32 share row 19, and 222 and 223 share row
// 209, so only the glyphs tell an edge marker from an ordinary one.
INSTANTIATE_TEST_SUITE_P(
    Positions, ZeroMarker,
    ::testing::Values(MarkerCase{0, 19, 76, 77, 78}, MarkerCase{31, 19, 76, 77, 78},
                      MarkerCase{32, 19, 74, 75, 73}, MarkerCase{127, 114, 74, 75, 73},
                      MarkerCase{222, 209, 74, 75, 73}, MarkerCase{223, 209, 79, 80, 81},
                      MarkerCase{255, 209, 79, 80, 81}),
    [](const auto& info) { return test::param_name("position", info.param.position); });

TEST(ZeroMarker, NotDrawnForAChannelThatIsOff) {
    StatusFixture f;
    f.state().ch1_on = 0;
    f.state().ch2_on = 0;
    f.state().math_mode = 0x80;
    EXPECT_TRUE(column_blank(f.ch1(), 0, 0, 218));
    EXPECT_TRUE(column_blank(f.ch2(), 0, 0, 218));
}

// The row is the p of the case comments minus 13, held within 22..211: p 73 gives row 60, p 10
// gives 22 and p 250 gives 211. These limits differ from the zero-level marker's 19 and 209.
struct MathCase {
    const char* name;
    uint8_t math_mode;
    uint8_t ch1_position, ch2_position;
    int row;  // -1: no math marker
    uint8_t left, right;
};

class MathMarker : public ::testing::TestWithParam<MathCase> {};

TEST_P(MathMarker, SitsOnTheMathZeroLine) {
    const MathCase& c = GetParam();
    StatusFixture f;
    f.state().ch1_on = 0;  // no zero-level marker to tell apart
    f.state().math_mode = c.math_mode;
    f.state().ch1_position = c.ch1_position;
    f.state().ch2_position = c.ch2_position;
    const FrameBuffer& fb = f.ch1();
    // Without a marker there is no row to look at, so the case ends with the blank check.
    if (c.row < 0) {
        EXPECT_TRUE(column_blank(fb, 0, 0, 218));
        return;
    }
    EXPECT_TRUE(cell_holds(fb, c.row, 0, c.left));
    EXPECT_TRUE(cell_holds(fb, c.row, 1, c.right));
    // This call overwrites fb, so it has to follow the CH1 checks. It also needs CH2 to be off at
    // start, since a zero-level marker would use the same column.
    EXPECT_TRUE(column_blank(f.ch2(), 0, 0, 218)) << "the CH2 layer has no math marker";
}

// Bit 6 makes no difference to the operation: 0x40 is a sum like 0, and 0x41 a difference like 1.
// With bit 7 set, as in 0x81, there is no marker.
INSTANTIATE_TEST_SUITE_P(
    Modes, MathMarker,
    ::testing::Values(MathCase{"sum_below", 0, 10, 10, 22, 95, 78},        // s 20, p 10
                      MathCase{"sum_within", 0x40, 100, 100, 60, 93, 73},  // p 73
                      MathCase{"difference", 1, 127, 127, 116, 93, 73},    // p 129
                      MathCase{"difference_bit6", 0x41, 127, 127, 116, 93, 73},
                      MathCase{"reverse_difference_above", 2, 0, 255, 211, 94, 81},  // p 250
                      MathCase{"no_math", 0x81, 127, 127, -1, 0, 0},
                      MathCase{"spectrum_ops_are_not_math", 3, 127, 127, -1, 0, 0},
                      MathCase{"other", 5, 127, 127, -1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The zero-level cell covers rows 112..120 and the math cell 116..124. The math glyph must fill
// its cell exactly, while the four rows above it still show the zero-level glyph, so the math
// marker is drawn last and replaces what it covers.
TEST(MathMarker, CoversTheZeroLevelMarkerWhereTheyMeet) {
    StatusFixture f;
    f.state().ch1_on = 1;
    f.state().math_mode = 1;
    f.state().ch1_position = 125;  // zero level at row 112
    f.state().ch2_position = 125;  // math p 129, row 116: overlaps rows 116..120
    const FrameBuffer& fb = f.ch1();
    EXPECT_TRUE(cell_holds(fb, 116, 0, 93));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(fb.byte_at(112 + i, 0), font_8x9[74][i]);
}

// The marker needs its channel to be the trigger source (0 for CH1, 1 for CH2) with its on field
// exactly 1, no XY mode, and a timebase below 22: 21 still shows it, 22 does not.
struct TriggerCase {
    const char* name;
    uint8_t trig_channel, ch1_on, ch2_on, xy_mode, timebase;
    bool on_ch1, on_ch2;
};

class TriggerMarker : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(TriggerMarker, ShownOnlyForTheOnTriggerSourceOfAFastTimebase) {
    const TriggerCase& c = GetParam();
    StatusFixture f;
    StateRecord& s = f.state();
    s.trig_channel = c.trig_channel;
    s.ch1_on = c.ch1_on;
    s.ch2_on = c.ch2_on;
    s.xy_mode = c.xy_mode;
    s.timebase = c.timebase;
    s.ch1_trig_level = 117;  // row 104
    s.ch2_trig_level = 40;   // row 27
    const FrameBuffer& fb1 = f.ch1();
    // A false result means only that the cell is not exactly this glyph; the blank check below
    // rules out another glyph or another row.
    EXPECT_EQ(cell_holds(fb1, 104, 32, 82), c.on_ch1);
    if (!c.on_ch1) {
        EXPECT_TRUE(column_blank(fb1, 32, 0, 218));
    }
    const FrameBuffer& fb2 = f.ch2();
    EXPECT_EQ(cell_holds(fb2, 27, 32, 82), c.on_ch2);
    if (!c.on_ch2) {
        EXPECT_TRUE(column_blank(fb2, 32, 0, 218));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, TriggerMarker,
    ::testing::Values(TriggerCase{"ch1_source", 0, 1, 1, 0, 2, true, false},
                      TriggerCase{"ch2_source", 1, 1, 1, 0, 21, false, true},
                      TriggerCase{"external_source", 2, 1, 1, 0, 2, false, false},
                      TriggerCase{"ch1_on_must_be_exactly_1", 0, 2, 1, 0, 2, false, false},
                      TriggerCase{"ch2_on_must_be_exactly_1", 1, 1, 3, 0, 2, false, false},
                      TriggerCase{"source_off", 0, 0, 1, 0, 2, false, false},
                      TriggerCase{"xy_mode", 0, 1, 1, 1, 2, false, false},
                      TriggerCase{"roll_timebase", 1, 1, 1, 0, 22, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the level is set, so the start values must leave CH1 on and the trigger source. Levels 222
// and 223 both land on row 209; the glyph shows which one is out of range.
TEST(TriggerMarker, LevelsOutsideTheRangeSitAtTheEdges) {
    StatusFixture f;
    f.state().ch1_trig_level = 31;
    EXPECT_TRUE(cell_holds(f.ch1(), 19, 32, 84));
    f.state().ch1_trig_level = 223;
    EXPECT_TRUE(cell_holds(f.ch1(), 209, 32, 83));
    f.state().ch1_trig_level = 222;
    EXPECT_TRUE(cell_holds(f.ch1(), 209, 32, 82));
}

// With the spectrum shown, its marker takes the math marker's glyphs and limits: fft_vpos 100
// gives row 87, 300 stays at 211. For -32768 the unlimited row would be -32781, which does not fit
// in 16 bits, yet the marker has to stop at row 22.
TEST(SpectrumMarker, ReplacesTheOtherMarkersOnTheCh1Layer) {
    struct Case {
        int16_t vpos;
        int row;
        uint8_t left, right;
    };
    for (const Case c : {Case{-5, 22, 95, 78}, Case{-32768, 22, 95, 78}, Case{100, 87, 93, 73},
                         Case{300, 211, 94, 81}}) {
        StatusFixture f;
        f.spectrum_shown = true;
        f.state().math_mode = 3;
        f.state().ch1_on = f.state().ch2_on = 1;
        f.state().fft_vpos = c.vpos;
        f.state().ch1_position = 200;  // a zero-level marker would sit at row 187
        const FrameBuffer& fb1 = f.ch1();
        EXPECT_TRUE(cell_holds(fb1, c.row, 0, c.left)) << c.vpos;
        EXPECT_TRUE(cell_holds(fb1, c.row, 1, c.right)) << c.vpos;
        EXPECT_TRUE(column_blank(fb1, 0, c.row + 9, 218)) << c.vpos;
        EXPECT_TRUE(column_blank(fb1, 32, 0, 218)) << "no trigger marker";
        EXPECT_TRUE(cell_holds(fb1, kStatusRow, 1, text_ch1_label[0])) << "status line still drawn";
        f.state().trig_channel = 1;  // CH2 the trigger source: still no trigger marker
        const FrameBuffer& fb2 = f.ch2();
        EXPECT_TRUE(column_blank(fb2, 0, 0, 218));
        EXPECT_TRUE(column_blank(fb2, 32, 0, 218));
        EXPECT_TRUE(cell_holds(fb2, kStatusRow, 14, text_ch2_label[0]));
    }
}

struct StoredFixture : StatusFixture {
    // Fills both value rows of a slot with one value, which makes a flat trace, and makes the slot
    // visible. The marker and flag bytes are written after the memset so that it cannot overwrite
    // them.
    void store(ChannelId ch, int slot, uint8_t value, uint8_t marker_byte) {
        uint8_t* r = ch == ChannelId::ch1 ? data->stored_ch1[slot] : data->stored_ch2[slot];
        std::memset(r, value, 2 * kStoredRowSize);
        r[kStoredMarkerByte] = marker_byte;
        r[kStoredEmptyFlag] = 0;
        // ref_shown is indexed by slot alone and so serves both channels. The same slot of the
        // other channel stays undrawn because its empty flag is still set.
        state().ref_shown[slot] = 1;
    }
};

// A stored value v is drawn on row v - 9 and its marker starts at row v - 14: 100 gives 91 and 86.
// The slot letter is glyph 11 + slot, so slot 2 uses 13.
TEST(StoredTraces, ShownSlotsDrawMarkerAndTrace) {
    StoredFixture f;
    f.state().ch1_on = 0;
    f.state().math_mode = 0x80;
    f.store(ChannelId::ch1, 2, 100, 100);  // marker row 86
    f.store(ChannelId::ch1, 5, 150, 150);  // marker row 136
    const FrameBuffer& fb = f.ch1();
    EXPECT_TRUE(cell_holds(fb, 86, 0, 13));  // C for slot 2
    EXPECT_TRUE(cell_holds(fb, 86, 1, 45));
    EXPECT_TRUE(cell_holds(fb, 136, 0, 16));  // F for slot 5
    for (int x = 17; x <= 262; x += 35) {
        EXPECT_TRUE(fb.pixel(x, 91)) << x;
        EXPECT_TRUE(fb.pixel(x, 141)) << x;
    }
    EXPECT_TRUE(column_blank(f.ch2(), 0, 0, 218)) << "CH1 slots stay off the CH2 layer";
}

TEST(StoredTraces, MarkerRowIsLimited) {
    struct Case {
        uint8_t marker_byte;
        int row;
    };
    // The marker row stays within 18..206. Bytes 32 and 220 reach those rows exactly (32 - 14 =
    // 18); 20 and 250 would give 6 and 236 and are held at the limits.
    for (const Case c : {Case{20, 18}, Case{32, 18}, Case{220, 206}, Case{250, 206}}) {
        StoredFixture f;
        f.store(ChannelId::ch2, 0, 0, c.marker_byte);  // no trace: only the marker
        f.data->stored_ch2[0][kStoredMarkerByte] = c.marker_byte;
        f.state().ch2_on = 0;
        const FrameBuffer& fb = f.ch2();
        EXPECT_TRUE(cell_holds(fb, c.row, 0, 11)) << int(c.marker_byte);
        EXPECT_TRUE(cell_holds(fb, c.row, 1, 45)) << int(c.marker_byte);
    }
}

// Slot 1 has data but is not shown; slot 3 is shown but flagged empty. Its flag is 2, so a drawer
// that tested for exactly 1 would fail here.
TEST(StoredTraces, HiddenOrEmptySlotsDrawNothing) {
    StoredFixture f;
    f.state().ch1_on = 0;
    f.state().math_mode = 0x80;
    f.store(ChannelId::ch1, 1, 100, 100);
    f.state().ref_shown[1] = 0;
    f.store(ChannelId::ch1, 3, 120, 120);
    f.data->stored_ch1[3][kStoredEmptyFlag] = 2;
    const FrameBuffer& fb = f.ch1();
    for (int row = 0; row <= 218; ++row)
        for (int col = 0; col < kRowBytes; ++col) ASSERT_EQ(fb.byte_at(row, col), 0) << row;
}

// The trace on row 91 runs through the trigger cell, x 256..263. The exact match shows that the
// cell replaces those pixels, and the pixel at x 255 proves that the trace was drawn. Position 200
// keeps the zero-level marker at row 187, well away.
TEST(StoredTraces, TriggerMarkerReplacesTracePixelsInItsCell) {
    StoredFixture f;
    f.store(ChannelId::ch1, 0, 100, 100);  // row 91
    f.state().ch1_on = 1;
    f.state().trig_channel = 0;
    f.state().ch1_trig_level = 100;  // cell rows 87..95
    f.state().ch1_position = 200;
    const FrameBuffer& fb = f.ch1();
    EXPECT_TRUE(cell_holds(fb, 87, 32, 82));
    EXPECT_TRUE(fb.pixel(255, 91));  // just left of the cell
}

// A false return leaves mv untouched. A value of 0 at a valid range is a real result: it returns
// true and stores 0, so callers must not take 0 mV for "no value".
TEST(VdivMillivolts, RangesWithoutAValueLeaveTheValue) {
    float mv = 3.0f;
    EXPECT_FALSE(vdiv_millivolts(0, 500, 0, mv));
    EXPECT_FALSE(vdiv_millivolts(12, 500, 1, mv));
    EXPECT_EQ(mv, 3.0f);
    EXPECT_TRUE(vdiv_millivolts(10, 0, 0, mv));
    EXPECT_EQ(mv, 0.0f);
}

}  // namespace
}  // namespace glintdeck
