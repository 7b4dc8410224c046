// A reference from the CSV export lies where the export's own columns put it, keeps its
// volts and seconds when the settings change, and a file that is not our export is refused.
#include <gtest/gtest.h>

#include <vector>

#include "export/csv_export.h"
#include "overlay/reference_trace.h"
#include "overlay/screen_axes.h"
#include "tests/overlay/overlay_frames.h"

namespace glintdeck {
namespace {

using test::ramp_frame;

struct Picture {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kScreenWidth * kScreenHeight, 0);
    ScreenPixels view() { return {pixels.data(), kScreenWidth}; }
    uint32_t at(int x, int y) const { return pixels[y * kScreenWidth + x]; }
};

TEST(Reference, FromCsvIsDrawnWhereTheExportPutsItsSamples) {
    FrameSnapshot frame = ramp_frame();
    frame.state.timebase = 11;
    frame.state.hpos_coarse = 2;
    frame.state.ch2_menu[3] = 1;  // x10
    frame.ch1_samples[50] = 0;    // "no sample": an empty cell
    ReferenceTrace reference;
    std::string error;
    ASSERT_TRUE(reference_from_csv(waveform_csv(frame, test::overlay_context()), reference, error))
        << error;
    ASSERT_EQ(reference.points, kExportedColumns);
    EXPECT_FALSE(reference.has[0][column_of_row(50)]);

    Picture picture;
    draw_reference(reference, frame.state, picture.view());
    int checked = 0;
    for (int column = 0; column < kExportedColumns; ++column) {
        for (int c = 0; c < 2; ++c) {
            const uint8_t s = (c == 0 ? frame.ch1_samples : frame.ch2_samples)[column];
            if (s < kGridTop + 9 || s > kGridBottom + 9) continue;
            EXPECT_EQ(picture.at(263 - column, s - 9), kReferenceColour)
                << column << " ch" << c + 1;
            ++checked;
        }
    }
    EXPECT_GT(checked, 400);
    // Under a live trace: its pixels keep their colour.
    Picture live;
    const uint32_t ch1 = layer_palette[kCh1TraceLayer].screen;
    const int x = 263 - 100, y = frame.ch1_samples[100] - 9;
    live.pixels[y * kScreenWidth + x] = ch1;
    draw_reference(reference, frame.state, live.view());
    EXPECT_EQ(live.at(x, y), ch1);
    EXPECT_EQ(live.at(263 - 101, frame.ch1_samples[101] - 9), kReferenceColour);
    // Nothing outside the grid.
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const bool outside = x < kGridLeft || x > kGridRight || y < kGridTop || y > kGridBottom;
            if (outside) {
                ASSERT_EQ(picture.at(x, y), 0u) << x << "," << y;
            }
        }
    }
    // The pinned frame itself gives the same reference.
    ReferenceTrace pinned;
    ASSERT_TRUE(reference_from_frame(frame, pinned));
    for (int k = 0; k < kExportedColumns; ++k) {
        EXPECT_DOUBLE_EQ(pinned.time_s[k], reference.time_s[k]);
        for (int c = 0; c < 2; ++c) {
            ASSERT_EQ(pinned.has[c][k], reference.has[c][k]);
            if (pinned.has[c][k]) {
                EXPECT_DOUBLE_EQ(pinned.volts[c][k], reference.volts[c][k]);
            }
        }
    }
}

TEST(Reference, KeepsItsVoltsAndSecondsUnderNewSettings) {
    FrameSnapshot frame = ramp_frame();
    frame.state.timebase = 10;
    frame.state.ch2_on = 0;
    ReferenceTrace reference;
    ASSERT_TRUE(reference_from_frame(frame, reference));
    // Twice the volts a division and half the time: the sample of column c at value s lies
    // at column 125 + 2 (c - 125) and half as far from the zero level.
    StateRecord now = frame.state;
    now.ch1_vdiv_range = 6;
    now.ch1_vdiv_value = 100;  // 500 mV to 1 V
    now.timebase = 9;
    Picture picture;
    draw_reference(reference, now, picture.view());
    const int zero = frame.state.ch1_position;
    for (int column = 70; column <= 180; column += 5) {
        const int s = frame.ch1_samples[column];
        if ((s - zero) % 2 != 0) continue;
        const int new_column = 125 + 2 * (column - 125);
        const int new_value = zero + (s - zero) / 2;
        EXPECT_EQ(picture.at(263 - new_column, new_value - 9), kReferenceColour) << column;
    }
}

TEST(Reference, RefusesWhatIsNotOurExport) {
    ReferenceTrace reference;
    std::string error;
    EXPECT_FALSE(reference_from_csv("a,b\n1,2\n", reference, error));
    EXPECT_NE(error.find("time_s"), std::string::npos);
    EXPECT_FALSE(reference_from_csv("time_s,ch1_V\n0.1,abc\n", reference, error));
    EXPECT_NE(error.find("row 1"), std::string::npos);
    EXPECT_TRUE(reference.empty());
    std::string long_text = "# source: x\ntime_s,ch1_V\n";
    for (int i = 0; i < 300; ++i) long_text += "0.1,1\n";
    EXPECT_FALSE(reference_from_csv(long_text, reference, error));
    EXPECT_TRUE(reference_from_csv("# a: b\r\ntime_s,ch2_V\r\n0.5,-1.25\r\n", reference, error));
    EXPECT_EQ(reference.points, 1);
    EXPECT_TRUE(reference.has[1][0]);
    EXPECT_DOUBLE_EQ(reference.volts[1][0], -1.25);
}

}  // namespace
}  // namespace glintdeck
