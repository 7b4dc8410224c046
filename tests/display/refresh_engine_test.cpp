// The refresh engine driven turn by turn: start-up, the hand-over of the link's data and
// flags, layer blanking by mode, the snapshot and view mapping, the drawing by mode, the XY
// cycle, display kind 7 and menu_mark.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <set>

#include "tests/support/ascii_picture.h"
#include "tests/support/engine_fixture.h"
#include "wave/trace_plot.h"

namespace glintdeck {
namespace {

using test::EngineFixture;
using test::fill_record;

TEST(EngineStartUp, CommitsLayers0To12AndEmptiesTheStores) {
    auto shared = std::make_unique<SharedInstrument>();
    auto store = std::make_unique<LayerStore>();
    test::FakeClock clock;
    std::memset(shared->data.ch1_samples, 9, kSampleRecordSize);
    std::memset(shared->data.ch2_samples, 9, kSampleRecordSize);
    shared->data.state.ch1_position = 90;
    shared->data.state.fft_timebase = 4;
    shared->flags.new_data.store(1);
    RefreshEngine engine(*shared, *store, clock);
    engine.start_up();

    for (int layer = 0; layer < kLayerCount; ++layer) {
        EXPECT_EQ(store->committed[layer], layer <= 12 ? 1 : 0) << layer;
    }
    for (int i = 0; i < kSampleRecordSize; ++i) {
        ASSERT_EQ(shared->data.ch1_samples[i], 0);
        ASSERT_EQ(shared->data.ch2_samples[i], 0);
    }
    for (int slot = 0; slot < kStoredSlots; ++slot) {
        EXPECT_EQ(shared->data.stored_ch1[slot][kStoredEmptyFlag], 1);
        EXPECT_EQ(shared->data.stored_ch2[slot][kStoredEmptyFlag], 1);
        EXPECT_EQ(engine.context().data.stored_ch2[slot][kStoredEmptyFlag], 1);
    }
    EXPECT_EQ(shared->flags.new_data.load(), 0);
    const EngineState& e = engine.context().engine;
    EXPECT_EQ(e.ch1_position_saved, 90);
    EXPECT_EQ(e.fft_timebase_saved, 4);
    EXPECT_EQ(e.time_factor, 5.0f);  // timebase 2, set by the menu pass
    EXPECT_EQ(e.time_factor_saved, 5.0f);
    EXPECT_EQ(e.view.x_left, 0.0f);
    EXPECT_EQ(e.view.x_right, 250.0f);
    EXPECT_EQ(clock.sleep_count(), 0);
}

TEST(EngineTurn, SleepsTwentyAndThirtyMoreAfterAStateRecord) {
    EngineFixture f;
    f.turn();
    ASSERT_EQ(f.clock.sleep_count(), 1);
    EXPECT_EQ(f.clock.sleep_at(0), kTurnSleepMs);
    f.clock.forget_sleeps();
    f.arrive_state([](StateRecord&) {});
    f.turn();
    ASSERT_EQ(f.clock.sleep_count(), 2);
    EXPECT_EQ(f.clock.sleep_at(0), 20u);
    EXPECT_EQ(f.clock.sleep_at(1), 30u);
}

TEST(EngineTurn, CopiesTheLinkDataOnlyWhenNewDataIsRaised) {
    EngineFixture f;
    {
        MutexLock hold(f.shared->lock);
        f.shared->data.state.ch1_position = 55;
        f.shared->data.spectrum_input[7] = 3;
    }
    f.turn();
    EXPECT_EQ(f.ctx().state().ch1_position, 127);
    EXPECT_EQ(f.ctx().data.spectrum_input[7], 0);
    f.shared->flags.new_data.store(1);
    f.turn();
    EXPECT_EQ(f.ctx().state().ch1_position, 55);
    EXPECT_EQ(f.ctx().data.spectrum_input[7], 3);
    EXPECT_EQ(f.shared->flags.new_data.load(), 0);
}

// Which of the engine-drawn layers a full redraw blanks, by mode.
struct BlankingCase {
    const char* name;
    uint8_t math_mode;
    uint8_t xy_mode;
    uint8_t ch1_on;
    uint8_t ch2_on;
    std::set<int> blanked;
};

class LayerBlanking : public ::testing::TestWithParam<BlankingCase> {};

TEST_P(LayerBlanking, BlanksExactlyTheLayersTheModeDoesNotUse) {
    const BlankingCase& c = GetParam();
    EngineFixture f;
    const int layers[] = {1, 4, 6, 7, 8, 9};
    for (int layer : layers) f.mark_layer(static_cast<uint8_t>(layer));
    f.arrive_state([&](StateRecord& s) {
        s.math_mode = c.math_mode;
        s.xy_mode = c.xy_mode;
        s.ch1_on = c.ch1_on;
        s.ch2_on = c.ch2_on;
    });
    f.turn();
    for (int layer : layers) {
        if (c.blanked.count(layer)) {
            EXPECT_TRUE(f.blank(static_cast<uint8_t>(layer))) << "layer " << layer;
        } else {
            EXPECT_TRUE(f.still_marked(static_cast<uint8_t>(layer))) << "layer " << layer;
        }
    }
    EXPECT_EQ(f.shared->flags.full_redraw.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LayerBlanking,
    ::testing::Values(BlankingCase{"spectrum", 4, 0, 1, 1, {1, 6, 7, 8, 9}},
                      BlankingCase{"spectrum_over_xy", 3, 1, 0, 0, {1, 6, 7, 8, 9}},
                      BlankingCase{"ch1_only", 128, 0, 1, 0, {4, 7, 8, 9, 6}},
                      BlankingCase{"both_channels", 0, 0, 1, 1, {4, 7, 8, 9}},
                      BlankingCase{"no_channel", 128, 0, 0, 0, {4, 7, 8, 9, 1, 6}},
                      BlankingCase{"xy", 128, 1, 1, 1, {4, 1, 6}},
                      // math mode 5 is no spectrum: the math layer goes too
                      BlankingCase{"math_mode_5", 5, 0, 1, 1, {4, 7, 8, 9}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayerBlankingFlag, OnlyAStateRecordTakesTheFullRedraw) {
    EngineFixture f;
    f.arrive_state([](StateRecord& s) { s.ch2_on = 0; });
    f.turn();
    f.mark_layer(6);
    uint8_t record[kSampleRecordSize] = {};
    f.arrive_samples(record, record);
    f.turn();
    EXPECT_EQ(f.shared->flags.full_redraw.load(), 1);  // left for the next state record
    EXPECT_TRUE(f.still_marked(6));
    f.arrive_state([](StateRecord&) {});
    f.turn();
    EXPECT_TRUE(f.blank(6));

    f.mark_layer(6);
    f.arrive_state([](StateRecord&) {});
    f.shared->flags.full_redraw.store(0);
    f.turn();
    EXPECT_TRUE(f.still_marked(6));  // a record without a full redraw blanks nothing
}

TEST(EngineSamples, NewSamplesDrawTheTracesOfTheChannelsThatAreOn) {
    EngineFixture f;
    f.mark_layer(1);
    f.mark_layer(6);
    uint8_t ch1[kSampleRecordSize];
    uint8_t ch2[kSampleRecordSize];
    fill_record(ch1, 100);
    fill_record(ch2, 150);
    f.arrive_samples(ch1, ch2);  // default record: CH1 on, CH2 off
    f.turn();
    const FrameBuffer trace = f.layer_picture(1);
    // 248 columns: x 263 down to 16, on row 100 - 9.
    EXPECT_TRUE(test::region_matches(trace, 14, 90, {"..........", "..########", ".........."}));
    EXPECT_TRUE(trace.pixel(263, 91));
    EXPECT_FALSE(trace.pixel(264, 91));
    EXPECT_TRUE(f.still_marked(6));
}

TEST(EngineSamples, MathModeDrawsTheMathPoints) {
    EngineFixture f;
    f.arrive_state([](StateRecord& s) { s.math_mode = 0; });
    f.turn();
    uint8_t ch1[kSampleRecordSize];
    uint8_t ch2[kSampleRecordSize];
    fill_record(ch1, 100);
    fill_record(ch2, 100);
    f.mark_layer(4);
    f.arrive_samples(ch1, ch2);
    f.turn();
    for (int i = 0; i < 248; ++i) ASSERT_EQ(f.state().work[i], 73) << i;
    EXPECT_FALSE(f.still_marked(4));

    f.arrive_state([](StateRecord& s) { s.math_mode = 0x80; });  // math off
    f.turn();
    f.mark_layer(4);
    fill_record(ch2, 50);
    f.arrive_samples(ch1, ch2);
    f.turn();
    EXPECT_TRUE(f.still_marked(4));
}

// A measure page lays the channel's readouts over its trace.
TEST(EngineSamples, MeasurePageOverlaysTheReadouts) {
    for (uint8_t menu : {116, 216, 115}) {
        EngineFixture f;
        f.arrive_state([&](StateRecord& s) { s.menu_id = menu; });
        f.turn();
        std::memset(f.ctx().readouts.ch1_readouts, 0xFF, sizeof f.ctx().readouts.ch1_readouts);
        uint8_t record[kSampleRecordSize] = {};
        f.arrive_samples(record, record);
        f.turn();
        const bool overlaid = f.store->layers[kCh1TraceLayer][100 * kRowBytes + 33] == 0xFF;
        EXPECT_EQ(overlaid, menu != 115) << int{menu};
    }
}

// After samples and a state record (view flag 1) the stopped picture is resampled on every
// turn, so a later setting change moves it.
TEST(EngineViewMapping, StoppedPictureFollowsThePosition) {
    EngineFixture f;
    f.arrive_state([](StateRecord&) {});
    f.turn();
    uint8_t record[kSampleRecordSize];
    fill_record(record, 100);
    f.arrive_samples(record, record);
    f.turn();
    f.arrive_state([](StateRecord& s) { s.ch1_position = 137; });  // zero level 10 lower
    f.turn();
    ASSERT_EQ(f.shared->flags.ch1_view_flag.load(), 1);
    EXPECT_TRUE(f.layer_picture(1).pixel(200, 101));
    EXPECT_FALSE(f.layer_picture(1).pixel(200, 91));

    f.mark_layer(1);
    f.arrive_state([](StateRecord&) {});
    f.turn();  // the same settings again: redrawn all the same
    EXPECT_TRUE(f.layer_picture(1).pixel(200, 101));
    EXPECT_FALSE(f.still_marked(1));

    f.shared->flags.ch1_view_flag.store(0xF1);  // block 7: no longer followed
    f.mark_layer(1);
    f.turn();
    EXPECT_TRUE(f.still_marked(1));
}

// The stopped picture is resampled from pairs put in order first: each column's two
// values, in the engine's copy of the record, as the clean-up leaves them.
TEST(EngineViewMapping, StoppedPictureIsResampledFromOrderedPairs) {
    EngineFixture f;
    uint8_t record[kSampleRecordSize];
    for (int i = 0; i < kSampleRowSize; ++i) {
        record[i] = 100;
        record[kSampleRowSize + i] = i % 2 ? 110 : 190;  // odd columns swap their values
    }
    uint8_t ordered[kSampleRecordSize];
    std::memcpy(ordered, record, sizeof record);
    order_sample_pairs(ordered);
    ASSERT_NE(std::memcmp(ordered, record, sizeof record), 0);
    f.arrive_samples(record, record);
    f.turn();
    EXPECT_EQ(std::memcmp(f.ctx().data.ch1_samples, record, sizeof record), 0);  // drawn as sent
    f.arrive_state([](StateRecord&) {});
    f.turn();
    EXPECT_EQ(std::memcmp(f.ctx().data.ch1_samples, ordered, sizeof ordered), 0);
}

TEST(EngineViewMapping, DoubledTimeFactorAfterSamplesWidensTheWindow) {
    EngineFixture f;
    f.arrive_state([](StateRecord&) {});
    f.turn();
    uint8_t record[kSampleRecordSize] = {};
    f.arrive_samples(record, record);
    f.turn();
    ASSERT_EQ(f.state().time_factor_saved, 5.0f);
    ASSERT_EQ(f.state().hpos_saved, 0.0f);
    f.arrive_state([](StateRecord& s) {
        s.timebase = 3;  // 10 instead of 5
        s.hpos_coarse = 1;
    });
    f.turn();
    EXPECT_EQ(f.state().hpos, 20.0f);
    EXPECT_EQ(f.state().view.x_left, -125.0f + (0.0f - 20.0f) / 5.0f);
    EXPECT_EQ(f.state().view.x_right, f.state().view.x_left + 500.0f);

    f.arrive_samples(record, record);  // new samples: the identity again
    f.turn();
    EXPECT_EQ(f.state().time_factor_saved, 10.0f);
    EXPECT_EQ(f.state().hpos_saved, 20.0f);
    EXPECT_EQ(f.state().view.x_left, 0.0f);
    EXPECT_EQ(f.state().view.x_right, 250.0f);
}

TEST(EngineViewMapping, SamplesWithoutAStateRecordKeepTheSnapshot) {
    EngineFixture f;
    f.arrive_state([](StateRecord& s) { s.timebase = 3; });
    f.turn();
    uint8_t record[kSampleRecordSize] = {};
    f.arrive_samples(record, record);
    f.turn();
    ASSERT_EQ(f.state().time_factor_saved, 10.0f);
    // The timebase changes, but the record is not applied before the next samples.
    f.ctx().engine.time_factor = 20.0f;
    f.arrive_samples(record, record);
    f.turn();
    EXPECT_EQ(f.state().time_factor_saved, 10.0f);
    EXPECT_EQ(f.state().state_seen, 0);
}

TEST(EngineRoll, SlowTimebaseDrawsRollTraces) {
    EngineFixture f;
    f.arrive_state([](StateRecord& s) {
        s.timebase = 22;
        s.ch2_on = 1;
    });
    f.turn();
    f.mark_layer(1);
    f.mark_layer(6);
    uint8_t ch1[kSampleRecordSize];
    uint8_t ch2[kSampleRecordSize];
    fill_record(ch1, 100);
    fill_record(ch2, 60);
    f.arrive_samples(ch1, ch2);
    f.turn();
    EXPECT_TRUE(f.layer_picture(1).pixel(100, 91));
    EXPECT_TRUE(f.layer_picture(6).pixel(100, 51));
    EXPECT_EQ(f.store->layers[kMathLayer][91 * kRowBytes + 12], 0);  // no math on a roll screen

    f.arrive_state([](StateRecord& s) { s.ch2_position = 137; });  // stopped: follows
    f.turn();
    EXPECT_TRUE(f.layer_picture(6).pixel(100, 61));
}

TEST(EngineSpectrum, DrawsOnNewInputAndWhileTheViewFlagIsOne) {
    EngineFixture f;
    f.arrive_state([](StateRecord& s) { s.math_mode = 4; });
    f.turn();
    f.mark_layer(4);
    f.arrive_spectrum_input(128);
    f.turn();
    EXPECT_FALSE(f.still_marked(4));
    f.mark_layer(4);
    f.turn();  // fft view flag 0: nothing new
    EXPECT_TRUE(f.still_marked(4));
    f.mark_layer(4);
    f.arrive_state([](StateRecord&) {});
    f.turn();  // flag 1 now: redrawn on every turn that takes settings
    EXPECT_FALSE(f.still_marked(4));
}

TEST(EngineSpectrum, UnknownWindowKeepsTheLastPicture) {
    EngineFixture f;
    f.arrive_state([](StateRecord& s) {
        s.math_mode = 3;
        s.fft_window = 4;
    });
    f.turn();
    f.mark_layer(4);
    f.arrive_spectrum_input(128);
    f.turn();
    EXPECT_TRUE(f.still_marked(4));
}

// One sample set per turn: layer 7 and layer 8 each gather five sets, then start again
// from a clean frame buffer.
TEST(EngineXy, AlternatesTwoLayersOfFiveSampleSets) {
    EngineFixture f;
    f.arrive_state([](StateRecord& s) { s.xy_mode = 1; });
    f.turn();
    uint8_t ch1[kSampleRecordSize] = {};
    uint8_t ch2[kSampleRecordSize] = {};
    const auto send_point = [&](int set) {
        fill_record(ch1, 0);
        ch1[0] = static_cast<uint8_t>(20 + set);
        ch2[0] = 60;  // row 50
        f.arrive_samples(ch1, ch2);
        f.turn();
    };
    // Phase 5 at start: set 0 is the last of layer 7's first round.
    send_point(0);
    EXPECT_TRUE(f.layer_picture(7).pixel(20, 50));
    for (int set = 1; set <= 5; ++set) send_point(set);
    const FrameBuffer second = f.layer_picture(8);
    EXPECT_TRUE(test::region_matches(second, 20, 50, {".#####."}));
    for (int set = 6; set <= 10; ++set) send_point(set);
    const FrameBuffer first = f.layer_picture(7);
    EXPECT_TRUE(test::region_matches(first, 25, 50, {".#####."}));
    EXPECT_EQ(f.state().xy_phase, 6);

    f.mark_layer(7);
    f.mark_layer(8);
    f.turn();  // no new samples: nothing plotted
    EXPECT_TRUE(f.still_marked(7));
    EXPECT_TRUE(f.still_marked(8));
}

TEST(EngineXy, PhaseOutsideTheCycleRestartsIt) {
    for (uint8_t phase : {0, 10, 200}) {
        EngineFixture f;
        f.arrive_state([](StateRecord& s) { s.xy_mode = 2; });
        f.turn();
        f.ctx().engine.xy_phase = phase;
        f.mark_layer(7);
        uint8_t ch1[kSampleRecordSize] = {};
        uint8_t ch2[kSampleRecordSize] = {};
        ch1[0] = 40;
        ch2[0] = 50;
        f.arrive_samples(ch1, ch2);
        f.turn();
        EXPECT_TRUE(f.layer_picture(8).pixel(40, 40)) << int{phase};
        EXPECT_TRUE(f.still_marked(7)) << int{phase};
        EXPECT_EQ(f.state().xy_phase, 1) << int{phase};
        EXPECT_FALSE(f.state().xy_picture.pixel(40, 40))
            << int{phase};  // cleared for the next round
    }
}

// The drawers of a state record (status lines, menu, graticule) paint the shared frame
// buffer between two sample sets; the XY layers must hold the plotted points and nothing
// else, and a full redraw out of XY mode leaves no old points for the next XY session.
TEST(EngineXy, LayersHoldOnlyThePlottedPoints) {
    EngineFixture f;
    const auto only_pixel = [&](uint8_t layer, int x, int y) {
        int set = 0;
        for (int i = 0; i < kShownBytes; ++i) set += std::popcount(f.store->layers[layer][i]);
        return set == 1 && f.layer_picture(layer).pixel(x, y);
    };
    uint8_t ch1[kSampleRecordSize] = {};
    uint8_t ch2[kSampleRecordSize] = {};
    f.arrive_state([](StateRecord& s) {
        s.xy_mode = 1;
        s.ch2_on = 1;
        s.ch2_position = 100;  // the CH2 zero marker is drawn too
    });
    f.turn();
    ch1[0] = 40;
    ch2[0] = 60;
    f.arrive_samples(ch1, ch2);
    f.turn();
    EXPECT_TRUE(only_pixel(7, 40, 50));

    f.arrive_state([](StateRecord& s) { s.xy_mode = 0; });
    f.turn();
    EXPECT_TRUE(f.blank(7));
    f.arrive_state([](StateRecord& s) { s.xy_mode = 1; });
    f.turn();
    ch1[0] = 90;
    f.arrive_samples(ch1, ch2);  // phase 6: the first set of layer 8
    f.turn();
    f.arrive_samples(ch1, ch2);
    f.turn();
    EXPECT_TRUE(only_pixel(8, 90, 50));
}

TEST(EngineDisplayKind, SevenBecomesEightWhenSamplesArrive) {
    EngineFixture f;
    f.arrive_state([](StateRecord& s) { s.display_kind = 7; });
    f.turn();
    EXPECT_EQ(f.state().display_kind_copy, 7);
    uint8_t record[kSampleRecordSize] = {};
    f.arrive_samples(record, record);
    f.turn();
    EXPECT_EQ(f.state().display_kind_copy, 8);
    EXPECT_EQ(f.ctx().state().display_kind, 8);
    EXPECT_EQ(f.shared->data.state.display_kind, 8);
    // The grid is drawn again with its kind-8 label, as a record of kind 8 would draw it.
    EngineFixture eight;
    eight.arrive_state([](StateRecord& s) { s.display_kind = 8; });
    eight.turn();
    EXPECT_EQ(std::memcmp(f.store->layers[kGraticuleLayer], eight.store->layers[kGraticuleLayer],
                          kShownBytes),
              0);

    f.arrive_state([](StateRecord& s) { s.display_kind = 5; });
    f.turn();
    f.arrive_samples(record, record);
    f.turn();
    EXPECT_EQ(f.state().display_kind_copy, 5);
    EXPECT_EQ(f.shared->data.state.display_kind, 5);
}

TEST(EngineMenuMark, ClearedAfterTheTurnWhetherOrNotAnythingWasDrawn) {
    EngineFixture f;
    f.arrive_state([](StateRecord& s) { s.menu_mark = 3; });
    f.turn();
    EXPECT_EQ(f.ctx().state().menu_mark, 0);
    EXPECT_EQ(f.shared->data.state.menu_mark, 0);

    // A mark in a copy taken for samples only (no state record handled, nothing drawn
    // because CH1 and CH2 are off).
    f.arrive_state([](StateRecord& s) {
        s.ch1_on = 0;
        s.ch2_on = 0;
    });
    f.turn();
    {
        MutexLock hold(f.shared->lock);
        f.shared->data.state.menu_mark = 2;
    }
    uint8_t record[kSampleRecordSize] = {};
    f.arrive_samples(record, record);
    f.turn();
    EXPECT_EQ(f.ctx().state().menu_mark, 0);
    EXPECT_EQ(f.shared->data.state.menu_mark, 0);
}

TEST(EngineReadouts, ChangedSlotIsErasedWhenTheRecordIsHandled) {
    EngineFixture f;
    std::memset(f.ctx().readouts.ch1_readouts, 0xFF, sizeof f.ctx().readouts.ch1_readouts);
    {
        MutexLock hold(f.shared->lock);
        f.shared->data.meas_changed.flags[1] = 1;
    }
    // The flag comes with a copy taken for samples; the record is handled a turn later.
    uint8_t record[kSampleRecordSize] = {};
    f.arrive_samples(record, record);
    f.turn();
    EXPECT_EQ(f.shared->data.meas_changed.flags[1], 0);
    EXPECT_EQ(f.ctx().readouts.ch1_readouts[88 * kColumnBufferWidth], 0xFF);
    f.arrive_state([](StateRecord&) {});
    f.turn();
    const uint8_t* buf = f.ctx().readouts.ch1_readouts;
    EXPECT_EQ(buf[87 * kColumnBufferWidth], 0xFF);
    EXPECT_EQ(buf[88 * kColumnBufferWidth], 0);  // slot 1: rows 88..98
    EXPECT_EQ(buf[98 * kColumnBufferWidth + 6], 0);
    EXPECT_EQ(buf[99 * kColumnBufferWidth], 0xFF);
    EXPECT_EQ(f.ctx().data.meas_changed.flags[1], 0);
}

// A stopped picture is redrawn through the view mapping by the turn that takes the settings;
// the turns after it would commit the very same layers, so they do no work at all, until
// the link stores something again.
TEST(EngineIdle, TurnsWithoutNewInputDoNoWork) {
    EngineFixture f;
    uint8_t record[kSampleRecordSize];
    fill_record(record, 100);
    f.arrive_samples(record, record);
    f.turn();
    f.arrive_settings([](StateRecord&) {});
    ASSERT_EQ(f.shared->flags.ch1_view_flag.load(), 1);
    const uint32_t changes = f.store->change_count.load();
    auto before = std::make_unique<LayerStore>();
    std::memcpy(before->layers, f.store->layers, sizeof before->layers);

    for (int i = 0; i < 10; ++i) f.turn();
    EXPECT_EQ(f.engine->idle_turns(), 10u);
    EXPECT_EQ(f.store->change_count.load(), changes);
    EXPECT_EQ(std::memcmp(before->layers, f.store->layers, sizeof before->layers), 0);

    f.arrive_settings([](StateRecord& s) { s.ch1_position = 137; });
    EXPECT_NE(f.store->change_count.load(), changes);
    EXPECT_TRUE(f.layer_picture(1).pixel(200, 101));  // moved 10 rows down
    EXPECT_EQ(f.engine->idle_turns(), 10u);
}

// On the steady clock the thread sleeps until the link stores something, rather than turn
// for nothing every 20 ms; it still takes the data, and stop() ends its wait.
TEST(EngineThread, WaitsForTheLinkInsteadOfTurningForNothing) {
    auto shared = std::make_unique<SharedInstrument>();
    auto store = std::make_unique<LayerStore>();
    SteadyClock clock;
    RefreshEngine engine(*shared, *store, clock);
    engine.start();
    const auto changes_reach = [&](uint32_t count) {
        for (int i = 0; i < 500 && store->change_count.load() < count; ++i) clock.sleep_ms(10);
        return store->change_count.load() >= count;
    };
    ASSERT_TRUE(changes_reach(1));
    clock.sleep_ms(100);  // five turns' time: the start-up screen stands
    const uint32_t start_up = store->change_count.load();
    {
        MutexLock hold(shared->lock);
        fill_record(shared->data.ch1_samples, 100);
    }
    raise_dispatch_flags(shared->flags, test::kSamplePairBlock);
    EXPECT_TRUE(changes_reach(start_up + 1));
    clock.sleep_ms(200);
    EXPECT_EQ(engine.idle_turns(), 0u);
    engine.stop();
}

}  // namespace
}  // namespace glintdeck
