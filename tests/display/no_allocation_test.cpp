// Nothing on the refresh path touches the heap: commits, compositing and every kind of
// engine turn are counted with the test program's replaced global operator new.
#include <gtest/gtest.h>

#include <vector>

#include "display/compositor.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/engine_fixture.h"

namespace glintdeck {
namespace {

long allocations() {
    return test::allocation_count();
}

// Guards the tests below: if the replaced operator new were not linked in, the count would stand
// still and their zero expectations would pass without proving anything.
TEST(NoAllocation, TheCounterSeesAnAllocation) {
    const long before = allocations();
    // Volatile makes the size a run-time read, so the vector's storage can't be worked out at
    // compile time.
    volatile int size = 3;
    std::vector<int> v(size);
    EXPECT_GE(allocations() - before, 1);
    EXPECT_EQ(v.size(), 3u);
}

TEST(NoAllocation, CommitAndCompositeAllocateNothing) {
    auto store = std::make_unique<LayerStore>();
    FrameBuffer fb;
    fb.set_pixel(10, 10);
    std::vector<uint32_t> pixels(kScreenWidth * kScreenHeight);
    // Taken after the store and the pixel vector exist, so their own heap use stays out of the
    // difference.
    const long before = allocations();
    for (uint8_t layer = 0; layer <= 16; ++layer) commit_layer(*store, fb, layer);
    composite_into(*store, RgbSurface{pixels.data(), kScreenWidth}, ColourColumn::screen);
    paint_picture(*store, RgbSurface{pixels.data(), kScreenWidth}, ColourColumn::print, 0xFFFFFF);
    EXPECT_EQ(allocations() - before, 0);
}

// One counted turn after `prepare` has stored data and raised flags.
long allocations_of_turn(test::EngineFixture& f) {
    const long before = allocations();
    f.turn();
    return allocations() - before;
}

// One fixture serves the whole sequence and each edit lands on the same state record, so settings
// pile up: CH2 stays on throughout, and the order of the steps matters.
TEST(NoAllocation, EveryKindOfEngineTurnAllocatesNothing) {
    test::EngineFixture f;
    uint8_t ch1[kSampleRecordSize];
    uint8_t ch2[kSampleRecordSize];
    test::fill_record(ch1, 100);
    test::fill_record(ch2, 140);

    EXPECT_EQ(allocations_of_turn(f), 0) << "idle";
    f.arrive_state([](StateRecord& s) {
        s.ch2_on = 1;
        s.math_mode = 1;
        s.menu_id = 116;
        s.menu_mark = 2;
        s.display_kind = 7;
    });
    // Raised before the turn that takes the record, so that turn also erases the changed readout
    // slot.
    f.shared->data.meas_changed.flags[2] = 1;
    EXPECT_EQ(allocations_of_turn(f), 0) << "state record";
    // Display kind 7 turns into 8 when samples arrive, so only this first sample turn takes that
    // path and its graticule redraw.
    f.arrive_samples(ch1, ch2);
    EXPECT_EQ(allocations_of_turn(f), 0) << "samples, math, measure page, display kind 7";
    f.arrive_state([](StateRecord& s) { s.ch1_position = 120; });
    EXPECT_EQ(allocations_of_turn(f), 0) << "stopped picture through the view mapping";
    EXPECT_EQ(allocations_of_turn(f), 0) << "view flag redraw";

    f.arrive_state([](StateRecord& s) { s.timebase = 25; });
    EXPECT_EQ(allocations_of_turn(f), 0) << "roll, view flag";
    f.arrive_samples(ch1, ch2);
    EXPECT_EQ(allocations_of_turn(f), 0) << "roll, new samples";

    f.arrive_state([](StateRecord& s) { s.xy_mode = 1; });
    EXPECT_EQ(allocations_of_turn(f), 0) << "XY state record";
    // The XY cycle takes ten sample sets, five for each of two layers; twelve steps pass both
    // layer changes and the wrap.
    for (int i = 0; i < 12; ++i) {
        f.arrive_samples(ch1, ch2);
        EXPECT_EQ(allocations_of_turn(f), 0) << "XY step " << i;
    }

    f.arrive_state([](StateRecord& s) { s.math_mode = 4; });
    EXPECT_EQ(allocations_of_turn(f), 0) << "spectrum state record";
    f.arrive_spectrum_input(128);
    EXPECT_EQ(allocations_of_turn(f), 0) << "spectrum";
    // No new input comes with this record, so the turn redraws from the spectrum input already
    // held.
    f.arrive_state([](StateRecord& s) { s.fft_timebase = 3; });
    EXPECT_EQ(allocations_of_turn(f), 0) << "spectrum of another timebase";
    EXPECT_EQ(allocations_of_turn(f), 0) << "spectrum view flag";
}

}  // namespace
}  // namespace glintdeck
