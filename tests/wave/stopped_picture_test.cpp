// A stopped picture follows later settings through the view mapping; settings that the
// mapping cannot follow must leave a defined picture.

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/engine_fixture.h"

namespace glintdeck {
namespace {

// Samples taken at a volts-per-division value of 0 (0 mV saved) leave no ratio between
// the new and the saved scale (200/0, 0/0). The stopped picture then keeps the scale it
// was taken at and still follows the channel's position, instead of being mapped through
// an infinity or a NaN.
TEST(StoppedPicture, SavedZeroMillivoltsKeepsTheScaleAndFollowsThePosition) {
    test::EngineFixture screen;
    screen.arrive([](InstrumentData& d) {
        d.state.ch1_on = d.state.ch2_on = 1;
        d.state.ch1_position = 127;
        d.state.ch1_vdiv_range = 8;
        d.state.ch1_vdiv_value = 0;
        std::memset(d.ch1_samples, 100, kSampleRecordSize);  // row 91
        std::memset(d.ch2_samples, 150, kSampleRecordSize);
    });
    ASSERT_EQ(screen.engine->context().engine.ch1_vdiv_mv_saved, 0.0f);
    const uint8_t* ch1 = screen.store->layers[kCh1TraceLayer];
    auto on_row = [&](int y) {
        return (ch1[FrameBuffer::offset(138, y)] & FrameBuffer::mask(138)) != 0;
    };
    ASSERT_TRUE(on_row(91));
    for (uint16_t value : {200, 0}) {
        // The same position: the picture stays where it was.
        screen.arrive_settings([value](StateRecord& s) {
            s.ch1_vdiv_value = value;
            s.ch1_position = 127;
        });
        const ViewMapping& view = screen.engine->context().engine.view;
        EXPECT_FLOAT_EQ(view.ch1_top, 27.0f) << value;
        EXPECT_FLOAT_EQ(view.ch1_bottom, 227.0f) << value;
        EXPECT_TRUE(on_row(91)) << value;
        // 20 up: the line moves 20 rows up, at the same scale.
        screen.arrive_settings([](StateRecord& s) { s.ch1_position = 107; });
        EXPECT_FLOAT_EQ(view.ch1_top, 47.0f) << value;
        EXPECT_FLOAT_EQ(view.ch1_bottom, 247.0f) << value;
        EXPECT_TRUE(on_row(71)) << value;
        EXPECT_FALSE(on_row(91)) << value;
    }
}

// A roll stopped before it filled the record, then moved down by 100 rows: the part it
// filled moves down, the part it never reached stays empty.
TEST(StoppedPicture, UnfilledPartOfARollStaysEmptyWhenMovedDown) {
    test::EngineFixture screen;
    screen.arrive([](InstrumentData& d) {
        d.state.ch1_on = 1;
        d.state.ch1_position = 127;
        d.state.timebase = 25;
        std::memset(d.ch1_samples, 0, kSampleRecordSize);
        std::memset(d.ch1_samples, 100, 100);  // columns 0..99: x 263 down to 164
    });
    screen.arrive_settings([](StateRecord& s) { s.ch1_position = 227; });
    ASSERT_LT(screen.engine->context().engine.view.ch1_top, 0.0f);
    const uint8_t* ch1 = screen.store->layers[kCh1TraceLayer];
    auto set = [&](int x, int y) {
        return (ch1[FrameBuffer::offset(x, y)] & FrameBuffer::mask(x)) != 0;
    };
    EXPECT_TRUE(set(200, 191));  // value 200
    for (int x = 16; x <= 160; ++x) {
        for (int y = 19; y <= 217; ++y) ASSERT_FALSE(set(x, y)) << x << ", " << y;
    }
}

TEST(StoppedPicture, UnchangedSettingsRedrawTheSamePicture) {
    test::EngineFixture screen;
    screen.arrive([](InstrumentData& d) {
        d.state.ch1_on = 1;
        for (int i = 0; i < kSampleRowSize; ++i) {
            d.ch1_samples[i] = static_cast<uint8_t>(60 + (i * 7) % 120);
            d.ch1_samples[i + kSampleRowSize] = static_cast<uint8_t>(60 + (i * 7 + 3) % 120);
        }
    });
    uint8_t live[kShownBytes];
    std::memcpy(live, screen.store->layers[kCh1TraceLayer], kShownBytes);
    screen.arrive_settings([](StateRecord&) {});
    // The clean-up may swap a column's values; the picture of the pair drawer is the same.
    EXPECT_EQ(std::memcmp(live, screen.store->layers[kCh1TraceLayer], kShownBytes), 0);
}

}  // namespace
}  // namespace glintdeck
