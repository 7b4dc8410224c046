// Readouts through the refresh engine: each channel's readout buffer laid over its trace
// layer while a measure page is shown, measured only when new samples are drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

#include "display/engine/layer_blanking.h"
#include "measure/meas_kind.h"
#include "readout_text.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/param_name.h"
#include "wave_records.h"

namespace glintdeck::test {
namespace {

constexpr const char* kBlankSlot = "_ _ _ _ _ _ _";
constexpr const char* kPeakToPeak100 = "_ P0 1 0 0 V _";  // volts/div set so X = level

struct Slot {
    MeasKind kind;
    uint8_t source;  // 0 CH1, 1 CH2
};

class ReadoutsOnScreen : public ::testing::Test {
  protected:
    // A state record with these slots (the rest unmeasured); `changed` raises the slot
    // change flags as the decoder would.
    void show_page(uint8_t menu_id, std::initializer_list<Slot> slots, uint8_t ch2_on = 0,
                   bool changed = true) {
        f.arrive_state([&](StateRecord& s) {
            s.menu_id = menu_id;
            s.ch1_on = 1;
            s.ch2_on = ch2_on;
            s.ch1_vdiv_range = s.ch2_vdiv_range = 6;
            s.ch1_vdiv_value = s.ch2_vdiv_value = 25;
            s.ch1_position = s.ch2_position = 128;
            int i = 0;
            for (const Slot& slot : slots) {
                s.meas_type[i] = static_cast<uint8_t>(slot.kind);
                s.meas_source[i++] = slot.source;
            }
            for (; i < kReadoutSlots; ++i) s.meas_type[i] = 0;
        });
        if (changed) {
            MutexLock hold(f.shared->lock);
            for (uint8_t& flag : f.shared->data.meas_changed.flags) flag = 1;
        }
        f.turn();
    }
    void change_slot_source(int slot, uint8_t source) {
        f.arrive_state([&](StateRecord& s) { s.meas_source[slot] = source; });
        {
            MutexLock hold(f.shared->lock);
            f.shared->data.meas_changed.flags[slot] = 1;
        }
        f.turn();
    }
    void new_samples(int times = 1) {
        for (int i = 0; i < times; ++i) {
            f.arrive_samples(wave.data(), wave.data());
            f.turn();
        }
    }
    // Byte columns 33..39 of a layer, read as a readout buffer.
    std::string layer_slot(uint8_t layer, int slot) const {
        uint8_t columns[kReadoutRows * kColumnBufferWidth];
        for (int row = 0; row < kReadoutRows; ++row) {
            std::memcpy(columns + row * kColumnBufferWidth,
                        f.store->layers[layer] + row * kRowBytes + kFirstBufferColumn,
                        kColumnBufferWidth);
        }
        return slot_text(columns, slot);
    }
    // Every byte of columns 33..39 outside rows `first`..`last` is clear.
    bool readout_columns_clear_except(uint8_t layer, int first, int last) const {
        for (int row = 0; row < kScreenHeight; ++row) {
            if (row >= first && row <= last) continue;
            for (int col = kFirstBufferColumn; col < kRowBytes; ++col) {
                if (f.store->layers[layer][row * kRowBytes + col] != 0) return false;
            }
        }
        return true;
    }

    EngineFixture f;
    Record wave = square_wave(50, 25, 78, 178);
};

class MeasurePages : public ReadoutsOnScreen, public ::testing::WithParamInterface<uint8_t> {};

// A state record after samples redraws the stopped picture on the engine's second path,
// which overlays but does not measure: the value comes with the fourth new record.
TEST_P(MeasurePages, FourthRedrawShowsTheValueInItsChannelsLayerOnly) {
    new_samples();
    show_page(GetParam(), {{MeasKind::peak_to_peak, 0}});
    new_samples(3);
    EXPECT_EQ(layer_slot(kCh1TraceLayer, 0), kBlankSlot);
    new_samples();
    EXPECT_EQ(layer_slot(kCh1TraceLayer, 0), kPeakToPeak100);
    EXPECT_TRUE(readout_columns_clear_except(kCh1TraceLayer, 48, 56));
    EXPECT_TRUE(readout_columns_clear_except(kCh2TraceLayer, 0, -1));
}

INSTANTIATE_TEST_SUITE_P(MenuIds, MeasurePages, ::testing::Values(116, 216),
                         [](const auto& info) { return test::param_name("menu", info.param); });

TEST_F(ReadoutsOnScreen, MovingASlotToTheOtherChannelClearsItInBothLayers) {
    show_page(kMeasureTypesPage,
              {{MeasKind::rms, 0}, {MeasKind::rms, 0}, {MeasKind::peak_to_peak, 0}},
              /*ch2_on=*/1);
    new_samples(4);
    EXPECT_EQ(layer_slot(kCh1TraceLayer, 2), kPeakToPeak100);

    change_slot_source(2, 1);
    new_samples();
    EXPECT_EQ(layer_slot(kCh1TraceLayer, 2), kBlankSlot);
    EXPECT_EQ(layer_slot(kCh2TraceLayer, 2), kBlankSlot);
    EXPECT_EQ(layer_slot(kCh1TraceLayer, 0), "_ P0 0 5 0 V _");  // other slots keep theirs
    new_samples(3);
    EXPECT_EQ(layer_slot(kCh2TraceLayer, 2), kPeakToPeak100);
    EXPECT_EQ(layer_slot(kCh1TraceLayer, 2), kBlankSlot);
}

TEST_F(ReadoutsOnScreen, ChannelWhoseTraceIsOffIsNeitherMeasuredNorShown) {
    show_page(kMeasureTypesPage, {{MeasKind::peak_to_peak, 1}, {MeasKind::peak_to_peak, 0}});
    new_samples(4);
    EXPECT_EQ(layer_slot(kCh1TraceLayer, 1), kPeakToPeak100);
    EXPECT_EQ(layer_slot(kCh1TraceLayer, 0), kBlankSlot);
    EXPECT_TRUE(readout_columns_clear_except(kCh2TraceLayer, 0, -1));
    const uint8_t* ch2 = f.ctx().readouts.ch2_readouts;
    for (int i = 0; i < kReadoutRows * kColumnBufferWidth; ++i) ASSERT_EQ(ch2[i], 0) << i;
}

TEST_F(ReadoutsOnScreen, LeavingThePageHidesTheReadoutsAndReturningShowsTheOldOnes) {
    show_page(kMeasureTypesPage, {{MeasKind::peak_to_peak, 0}});
    new_samples(4);
    show_page(5, {{MeasKind::peak_to_peak, 0}}, 0, /*changed=*/false);
    wave = square_wave(50, 25, 78, 128);  // off the page nothing measures this one
    new_samples(4);
    EXPECT_EQ(layer_slot(kCh1TraceLayer, 0), kBlankSlot);
    EXPECT_EQ(slot_text(f.ctx().readouts.ch1_readouts, 0), kPeakToPeak100);
    show_page(kMeasureTypesPage, {{MeasKind::peak_to_peak, 0}}, 0, /*changed=*/false);
    EXPECT_EQ(layer_slot(kCh1TraceLayer, 0), kPeakToPeak100);
}

// With every buffer byte set, the overlay shows exactly rows 19..217 of columns 33..39 and
// leaves the trace in columns 0..32 as it was drawn.
TEST_F(ReadoutsOnScreen, OverlayStaysInsideTheReadoutColumnAndRows) {
    EngineFixture plain;
    plain.arrive_state([](StateRecord& s) { s.menu_id = kMeasureTypesPage; });
    plain.turn();
    plain.arrive_samples(wave.data(), wave.data());
    plain.turn();

    show_page(kMeasureTypesPage, {});
    std::memset(f.ctx().readouts.ch1_readouts, 0xFF, sizeof f.ctx().readouts.ch1_readouts);
    new_samples();
    const uint8_t* layer = f.store->layers[kCh1TraceLayer];
    for (int row = 0; row < kScreenHeight; ++row) {
        const uint8_t expected = row >= 19 && row <= 217 ? 0xFF : 0x00;
        for (int col = kFirstBufferColumn; col < kRowBytes; ++col) {
            ASSERT_EQ(layer[row * kRowBytes + col], expected) << "row " << row << " col " << col;
        }
        ASSERT_EQ(
            std::memcmp(layer + row * kRowBytes,
                        plain.store->layers[kCh1TraceLayer] + row * kRowBytes, kFirstBufferColumn),
            0)
            << "row " << row;
    }
}

}  // namespace
}  // namespace glintdeck::test
