// A stopped picture follows later settings through the view mapping; settings that the
// mapping cannot follow must leave a defined picture.

#include <gtest/gtest.h>

#include <cstring>

#include "screen_fixture.h"

namespace glintdeck {
namespace {

bool layer_blank(const LayerStore& store, int layer) {
    for (int i = 0; i < kShownBytes; ++i)
        if (store.layers[layer][i] != 0) return false;
    return true;
}

// Samples taken at a volts-per-division value of 0 make every later mapping divide by
// zero (0 mV saved): the stopped CH1 picture then shows no trace instead of a picture
// made from a NaN, and CH2, mapped normally, keeps its trace.
TEST(StoppedPicture, SavedZeroMillivoltsShowsNoTrace) {
    test::Screen screen;
    screen.arrive([](InstrumentData& d) {
        d.state.ch1_on = d.state.ch2_on = 1;
        d.state.ch1_vdiv_range = 8;
        d.state.ch1_vdiv_value = 0;
        std::memset(d.ch1_samples, 100, kSampleRecordSize);
        std::memset(d.ch2_samples, 150, kSampleRecordSize);
    });
    ASSERT_EQ(screen.engine->context().engine.ch1_vdiv_mv_saved, 0.0f);
    ASSERT_FALSE(layer_blank(*screen.store, 1));
    for (uint16_t value : {0, 200}) {  // 0/0 and 200/0
        screen.arrive_settings([value](StateRecord& s) {
            s.ch1_vdiv_value = value;
            s.ch1_position = 27;  // makes the top 27 + inf * 0 on the way
        });
        EXPECT_TRUE(layer_blank(*screen.store, 1)) << value;
        EXPECT_FALSE(layer_blank(*screen.store, 6)) << value;
    }
}

TEST(StoppedPicture, UnchangedSettingsRedrawTheSamePicture) {
    test::Screen screen;
    screen.arrive([](InstrumentData& d) {
        d.state.ch1_on = 1;
        for (int i = 0; i < kSampleRowSize; ++i) {
            d.ch1_samples[i] = static_cast<uint8_t>(60 + (i * 7) % 120);
            d.ch1_samples[i + kSampleRowSize] = static_cast<uint8_t>(60 + (i * 7 + 3) % 120);
        }
    });
    uint8_t live[kShownBytes];
    std::memcpy(live, screen.store->layers[1], kShownBytes);
    screen.arrive_settings([](StateRecord&) {});
    // The clean-up may swap a column's values; the picture of the pair drawer is the same.
    EXPECT_EQ(std::memcmp(live, screen.store->layers[1], kShownBytes), 0);
}

}  // namespace
}  // namespace glintdeck
