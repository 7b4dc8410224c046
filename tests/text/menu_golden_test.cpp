// Whole menu layers for fixed records, compared with golden pictures. Only the menu layer
// is committed, so these pictures change only when a page, the top line or a status
// element does.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "display/engine/menu_pass.h"
#include "tests/support/golden.h"

namespace glintdeck {
namespace {

::testing::AssertionResult menu_matches(const std::string& name,
                                        const std::function<void(TurnContext&)>& setup) {
    // The context is built on the store, so the store has to stay declared above it and is
    // destroyed after it. Setup runs before the one draw, and a field the lambda leaves alone
    // keeps its default.
    auto store = std::make_unique<LayerStore>();
    auto ctx = std::make_unique<TurnContext>(*store);
    setup(*ctx);
    draw_menu_layer(*ctx);
    return test::matches_golden(*store, name);
}

TEST(MenuGolden, ChannelOnePageInTextSet0) {
    EXPECT_TRUE(menu_matches("menu_ch1_set0", [](TurnContext& ctx) {
        StateRecord& s = ctx.data.state;
        s.menu_id = 5;
        s.text_set = 0;
        const uint8_t menu[5] = {1, 0, 0, 1, 0};
        std::copy(std::begin(menu), std::end(menu), s.ch1_menu);
        s.bandwidth = 60;
        s.timebase = 12;
        // Coarse counts from 250 to 2499 are shown as 4 x coarse, so 1000 gives the digits 4.000
        // with the micro prefix. The direction flag 0 puts a minus in front.
        s.hpos_coarse = 1000;
        s.hpos_positive = 0;
        s.hpos_fine_positive = 0;
    }));
}

TEST(MenuGolden, PulseTriggerPageInTextSet1) {
    EXPECT_TRUE(menu_matches("menu_trigger_set1", [](TurnContext& ctx) {
        StateRecord& s = ctx.data.state;
        s.menu_id = 12;
        s.text_set = 1;
        s.trig_type = 1;
        // Source 3 with a 1 at index 1 makes the trigger status name the external source divided
        // by five.
        s.trig_params[1][0] = 3;
        s.trig_params[1][1] = 1;
        s.trig_params[1][3] = 1;
        s.trig_params[0][2] = 1;
        s.trig_time_range = 3;
        s.trig_time_value = 250;
        s.top_indicator = 1;
        s.acquire_mode = 0x41;
    }));
}

TEST(MenuGolden, MeasurePageChoosingTypes) {
    EXPECT_TRUE(menu_matches("menu_measure_set0", [](TurnContext& ctx) {
        StateRecord& s = ctx.data.state;
        s.menu_id = 116;
        const uint8_t types[5] = {1, 2, 7, 8, 11};
        const uint8_t sources[5] = {0, 1, 0, 1, 0};
        std::copy(std::begin(types), std::end(types), s.meas_type);
        std::copy(std::begin(sources), std::end(sources), s.meas_source);
        s.timebase = 20;
    }));
}

TEST(MenuGolden, SpectrumMathPageInTextSet1) {
    EXPECT_TRUE(menu_matches("menu_math_spectrum_set1", [](TurnContext& ctx) {
        StateRecord& s = ctx.data.state;
        s.menu_id = 6;
        s.text_set = 1;
        s.math_mode = 3;
        s.fft_window = 1;
        s.fft_vscale = 3;
        s.fft_zoom = 2;
        s.fft_timebase = 8;
        s.xy_mode = 0;
        // The spectrum scale depends on the engine's mode and not on the record; without this line
        // the number on row 205 would be absent from the picture.
        ctx.engine.fft_mode = 1;
    }));
}

TEST(MenuGolden, MarkedReferencePageInTextSet0) {
    EXPECT_TRUE(menu_matches("menu_reference_set0", [](TurnContext& ctx) {
        StateRecord& s = ctx.data.state;
        s.menu_id = 21;
        s.ref_page = 1;
        s.ref_shown[6] = 1;
        s.ref_shown[8] = 1;
        s.menu_mark = 2;  // the layer keeps the unmarked page
        s.trig_params[0][0] = 4;
        s.timebase = 0;
        // Timebase 0 moves the marker 20 pixels per coarse count, so 6 counts give 120 and fine 10
        // changes that by 5. The marker stays within the 125 pixels to the border and is drawn as
        // a pointer, not as an edge arrow.
        s.hpos_coarse = 6;
        s.hpos_fine = 10;
        s.hpos_positive = 1;
    }));
}

}  // namespace
}  // namespace glintdeck
