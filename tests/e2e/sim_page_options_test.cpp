// What a page says is what the simulated signal does: for each option of the pages whose
// options change the signal, the keys set it on the simulated instrument, the link carries
// the record and the samples, the refresh engine draws them, and the menu layer's text is
// checked against the behaviour of the CH1 trace in the trace layer. One link state and one
// engine turn at a time, on a fake clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "display/refresh_engine.h"
#include "link/usb_link.h"
#include "sim/front_panel_codes.h"
#include "sim/simulated_instrument.h"
#include "tests/support/fake_clock.h"
#include "tests/text/menu_cells.h"
#include "text/texts.h"

namespace glintdeck {
namespace {

using namespace sim;
using test::holds;
using test::holds_prop;
using test::small;

constexpr uint8_t kCh1TraceLayer = 1;
constexpr uint8_t kMenuLayer = 11;
constexpr int kSettleStates = 80;  // a key's record and several sample frames after it

// Rows of the CH1 trace at the power-on 100 mV/div with the zero level on sample value 102:
// 0 V, +-100 mV and +-200 mV.
constexpr int kRowZero = 93;
constexpr int kRowPlus100 = 68;
constexpr int kRowMinus100 = 118;
constexpr int kRowPlus200 = 43;
constexpr int kRowMinus200 = 143;
constexpr int kTriggerX = 138;  // the trigger instant, column 125

// Value rows of items 1..5 in text set 1, and the label rows of the acquire page's items.
constexpr uint16_t value_row(int item) {
    return static_cast<uint16_t>(42 + 40 * (item - 1));
}
constexpr uint16_t kAcquireDetectRow = 40, kAcquireSampleRow = 80, kAcquireAverageRow = 160;

struct Screen {
    std::unique_ptr<FrameBuffer> menu = std::make_unique<FrameBuffer>();
    std::unique_ptr<FrameBuffer> ch1 = std::make_unique<FrameBuffer>();
};

// Lit pixels of `row` between x0 and x1.
int lit(const FrameBuffer& fb, int row, int x0, int x1) {
    int count = 0;
    for (int x = x0; x <= x1; ++x) count += fb.pixel(x, row);
    return count;
}

// Rows with any lit pixel between x0 and x1, within rows y0..y1.
int lit_rows(const FrameBuffer& fb, int y0, int y1, int x0, int x1) {
    int rows = 0;
    for (int y = y0; y <= y1; ++y) rows += lit(fb, y, x0, x1) > 0;
    return rows;
}

class PageOptions : public ::testing::Test {
  protected:
    test::FakeClock clock{1000};
    SimulatedInstrument instrument{7, clock};
    SharedInstrument shared;
    KeyPosting keys;
    std::atomic<int32_t> link_mode{kOffline};
    UsbLink link{instrument, clock, shared, keys};
    LayerStore layers;
    RefreshEngine engine{shared, layers, clock};

    void SetUp() override {
        link.attach(&link_mode);
        engine.start_up();
        run(2 * kSettleStates);        // synchronised, first pictures drawn
        press({kKeyDisplay, kKeyF1});  // English texts
    }
    void TearDown() override { link.attach(nullptr); }

    void run(int states) {
        for (int i = 0; i < states; ++i) {
            link.link_step();
            engine.engine_turn();
        }
    }
    void press(std::initializer_list<uint8_t> codes) {
        for (uint8_t code : codes) {
            post_key(link_mode, keys, code);
            run(kSettleStates);
        }
    }
    Screen screen() {
        Screen s;
        std::lock_guard lock(layers.screen_lock);
        std::memcpy(s.menu->bytes, layers.layers[kMenuLayer], kFrameBufferBytes);
        std::memcpy(s.ch1->bytes, layers.layers[kCh1TraceLayer], kFrameBufferBytes);
        return s;
    }
};

// ---- Channel page: coupling, volts/div steps, bandwidth limit, invert ---------------------

struct ChannelCase {
    const char* name;
    std::vector<uint8_t> keys;  // after CH1 MENU
    uint16_t value_row;
    PropText value;
    std::vector<int> rows_lit;   // each across a good part of the trace
    std::vector<int> rows_dark;  // crossed by the edges at most
};

void PrintTo(const ChannelCase& c, std::ostream* os) {
    *os << c.name;
}

class ChannelOptions : public PageOptions, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(ChannelOptions, TheValueShownIsWhatTheTraceDoes) {
    const ChannelCase& c = GetParam();
    press({kKeyCh1Menu});
    for (uint8_t code : c.keys) press({code});
    const Screen s = screen();
    EXPECT_TRUE(holds_prop(*s.menu, c.value_row, 34, c.value));
    for (int row : c.rows_lit) EXPECT_GT(lit(*s.ch1, row, 16, 263), 60) << "row " << row;
    for (int row : c.rows_dark) EXPECT_LT(lit(*s.ch1, row, 16, 263), 12) << "row " << row;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelOptions,
    ::testing::Values(
        // The square wave from 0 to 200 mV as it is, centred on the zero level, or nothing.
        ChannelCase{"coupling_dc",
                    {},
                    value_row(1),
                    text_ch_coupling_dc_en,
                    {kRowZero, kRowPlus200},
                    {kRowMinus100}},
        ChannelCase{"coupling_ground",
                    {kKeyF1},
                    value_row(1),
                    text_ch_coupling_gnd_en,
                    {kRowZero},
                    {kRowPlus200, kRowPlus100, kRowMinus100}},
        ChannelCase{"coupling_ac",
                    {kKeyF1, kKeyF1},
                    value_row(1),
                    text_ch_coupling_ac_en,
                    {kRowPlus100, kRowMinus100},
                    {kRowPlus200}},
        // One coarse step halves 100 mV/div and puts the 200 mV level off the top; fifteen
        // fine steps make it 98.5 mV/div and lift that level by one row.
        ChannelCase{"volts_div_coarse",
                    {knob_code(kKnobCh1VoltsPerDiv, 1)},
                    value_row(3),
                    text_ch_coarse_en,
                    {kRowZero},
                    {kRowPlus200, kRowPlus200 - 1}},
        ChannelCase{"volts_div_fine",
                    {kKeyF3, knob_code(kKnobCh1VoltsPerDiv, 15)},
                    value_row(3),
                    text_ch_fine_en,
                    {kRowZero, kRowPlus200 - 1},
                    {kRowPlus200}},
        ChannelCase{
            "invert_off", {}, value_row(5), text_off_en, {kRowZero, kRowPlus200}, {kRowMinus200}},
        ChannelCase{"invert_on",
                    {kKeyF5},
                    value_row(5),
                    text_on_en,
                    {kRowZero, kRowMinus200},
                    {kRowPlus200}}),
    [](const auto& info) { return std::string(info.param.name); });

// At 20 mV/div the bandwidth item follows its option (below, the limit is always on). The
// 0 V half period before the trigger instant, 45 columns of 1 pixel each without noise,
// carries the noise of 0.6 sample units rms in full bandwidth and half of it limited.
int noise_pixels(const FrameBuffer& ch1) {
    int pixels = 0;
    for (int y = kRowPlus100; y <= kRowMinus100; ++y) pixels += lit(ch1, y, 90, 134);
    return pixels - 45;
}

TEST_F(PageOptions, BandwidthLimitShownIsTheNoiseOfTheTrace) {
    press({kKeyCh1Menu, knob_code(kKnobCh1VoltsPerDiv, 2)});
    Screen s = screen();
    EXPECT_TRUE(holds(*s.menu, {small(6, 84, 34), small(0, 84, 35), small(glyph_mega, 84, 36)}));
    EXPECT_GT(noise_pixels(*s.ch1), 30);
    press({kKeyF2});
    s = screen();
    EXPECT_TRUE(holds(*s.menu, {small(2, 84, 34), small(0, 84, 35), small(glyph_mega, 84, 36)}));
    EXPECT_LT(noise_pixels(*s.ch1), 20);
}

// ---- Trigger page: slope, pulse polarity and condition, sweep -----------------------------

struct TriggerCase {
    const char* name;
    std::vector<uint8_t> keys;  // after TRIG MENU
    std::vector<test::Cell> cells;
    std::vector<std::pair<uint16_t, PropText>> values;  // value row, text
    bool rises_at_trigger;
};

void PrintTo(const TriggerCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerOptions : public PageOptions, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerOptions, TheTraceCrossesTheTriggerInstantAsThePageSays) {
    const TriggerCase& c = GetParam();
    press({kKeyTrigMenu});
    for (uint8_t code : c.keys) press({code});
    const Screen s = screen();
    for (const auto& [row, text] : c.values) EXPECT_TRUE(holds_prop(*s.menu, row, 34, text));
    for (const test::Cell& cell : c.cells) EXPECT_TRUE(holds(*s.menu, {cell}));
    // Before the instant the one level, after it the other, for a good part of the 50
    // columns of each half period.
    const int before = c.rises_at_trigger ? kRowZero : kRowPlus200;
    const int after = c.rises_at_trigger ? kRowPlus200 : kRowZero;
    EXPECT_GT(lit(*s.ch1, before, kTriggerX - 40, kTriggerX - 2), 30);
    EXPECT_GT(lit(*s.ch1, after, kTriggerX + 2, kTriggerX + 40), 30);
    EXPECT_EQ(lit(*s.ch1, after, kTriggerX - 40, kTriggerX - 2), 0);
    EXPECT_EQ(lit(*s.ch1, before, kTriggerX + 2, kTriggerX + 40), 0);
}

const std::pair<uint16_t, PropText> kEdge{value_row(1), text_trig_type_value_en[0]};
const std::pair<uint16_t, PropText> kPulse{value_row(1), text_trig_type_value_en[1]};
const test::Cell kLonger = small(glyph_comparison[1], 204, 33);
const test::Cell kShorter = small(glyph_comparison[0], 204, 33);

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerOptions,
    ::testing::Values(
        TriggerCase{"edge_rising", {}, {}, {kEdge, {value_row(3), text_trig_rising_en}}, true},
        TriggerCase{
            "edge_falling", {kKeyF3}, {}, {kEdge, {value_row(3), text_trig_falling_en}}, false},
        // A positive pulse ends on the falling edge, a negative one on the rising edge; the
        // square wave's half periods of 500 us are longer than the power-on 50 ns.
        TriggerCase{"pulse_positive_longer",
                    {kKeyF1, kKeyF5},
                    {kLonger},
                    {kPulse, {value_row(3), text_trig_positive_en}},
                    false},
        TriggerCase{"pulse_negative_longer",
                    {kKeyF1, kKeyF5, kKeyF3},
                    {kLonger},
                    {kPulse, {value_row(3), text_trig_negative_en}},
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

// A condition no pulse meets (shorter than 50 ns) leaves auto sweep free-running, with a
// new picture at every frame, and holds normal sweep to the last picture.
TEST_F(PageOptions, UnmetPulseConditionFreeRunsInAutoAndWaitsInNormal) {
    press({kKeyTrigMenu, kKeyF1});
    Screen s = screen();
    EXPECT_TRUE(holds(*s.menu, {kShorter}));
    EXPECT_TRUE(holds_prop(*s.menu, value_row(4), 34, text_trig_auto_en));
    std::vector<uint8_t> first(s.ch1->bytes, s.ch1->bytes + kFrameBufferBytes);
    run(kSettleStates);
    EXPECT_FALSE(std::equal(first.begin(), first.end(), screen().ch1->bytes));

    press({kKeyF4});
    s = screen();
    EXPECT_TRUE(holds_prop(*s.menu, value_row(4), 34, text_trig_normal_en));
    first.assign(s.ch1->bytes, s.ch1->bytes + kFrameBufferBytes);
    run(kSettleStates);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), screen().ch1->bytes));

    press({kKeyF5});  // longer than 50 ns: triggered again, and new pictures come
    EXPECT_TRUE(holds(*screen().menu, {kLonger}));
    EXPECT_EQ(instrument.state().display_kind, 8);  // "Trig'd"
}

// ---- Acquire page: the highlighted mode ---------------------------------------------------

struct AcquireCase {
    const char* name;
    std::vector<uint8_t> keys;  // after ACQUIRE, with the page on show
    uint16_t highlighted_row;
    PropText highlighted;
    std::function<bool(const FrameBuffer&)> behaves;
    const char* behaviour;
};

void PrintTo(const AcquireCase& c, std::ostream* os) {
    *os << c.name;
}

class AcquireOptions : public PageOptions, public ::testing::WithParamInterface<AcquireCase> {};

TEST_P(AcquireOptions, TheHighlightedModeIsTheOneThatAcquires) {
    const AcquireCase& c = GetParam();
    press({kKeyAcquire});
    for (uint8_t code : c.keys) press({code});
    const Screen s = screen();
    EXPECT_TRUE(holds_prop(*s.menu, c.highlighted_row, 34, c.highlighted, 0xFF));
    const std::pair<uint16_t, PropText> items[] = {{kAcquireDetectRow, text_acquire_peak_en},
                                                   {kAcquireSampleRow, text_acquire_sample_en},
                                                   {kAcquireAverageRow, text_acquire_average_en}};
    for (const auto& [row, text] : items) {
        if (row != c.highlighted_row) {
            EXPECT_TRUE(holds_prop(*s.menu, row, 34, text, 0x00));
        }
    }
    EXPECT_TRUE(c.behaves(*s.ch1)) << c.behaviour;
}

// At 2 ms a column (timebase 21) each column spans two periods of the 1 kHz square wave:
// peak detect draws the whole swing in every column, two samples 1 ms apart see one level.
const std::vector<uint8_t> kSlowest = {knob_code(kKnobTimePerDiv, -7)};
bool whole_swing_in_every_column(const FrameBuffer& fb) {
    return lit(fb, kRowPlus100, 16, 263) > 200;
}
bool one_level_in_most_columns(const FrameBuffer& fb) {
    return lit(fb, kRowPlus100, 16, 263) < 60;
}
// At 2 mV/div the 0 V half period before the trigger instant shows the noise: 3 sample
// units rms in sample mode, a tenth of it averaged 128 times.
const std::vector<uint8_t> kFinest = {knob_code(kKnobCh1VoltsPerDiv, 5)};
bool noisy(const FrameBuffer& fb) {
    return lit_rows(fb, kRowZero - 25, kRowZero + 25, 95, 130) > 6;
}
bool quiet(const FrameBuffer& fb) {
    return lit_rows(fb, kRowZero - 25, kRowZero + 25, 95, 130) <= 3;
}
std::vector<uint8_t> then(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AcquireOptions,
    ::testing::Values(AcquireCase{"sample_slow", kSlowest, kAcquireSampleRow,
                                  text_acquire_sample_en, one_level_in_most_columns,
                                  "one level in most columns"},
                      AcquireCase{"peak_detect_slow", then(kSlowest, {kKeyF1}), kAcquireDetectRow,
                                  text_acquire_peak_en, whole_swing_in_every_column,
                                  "the whole swing"},
                      AcquireCase{"sample_fine", kFinest, kAcquireSampleRow, text_acquire_sample_en,
                                  noisy, "noisy"},
                      AcquireCase{"average_fine", then(kFinest, {kKeyF4, kKeyF3, kKeyF3, kKeyF3}),
                                  kAcquireAverageRow, text_acquire_average_en, quiet, "quiet"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace glintdeck
