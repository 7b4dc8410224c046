// Whole screens of the waveform display for fixed inputs, compared with golden pictures:
// the engine starts up, takes in one state record with its samples (as the link would
// store them) and turns. The menu layer is left out of the comparison: the menu column
// and top line have golden pictures of their own, and these pictures should change only
// when the traces, markers, status lines, grid or frame do.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/support/engine_fixture.h"

namespace glintdeck {
namespace {

using test::clamp_value;
using Screen = test::EngineFixture;

// A pair record: row 1 the value at the start of column i, row 2 half a column later.
void fill_pairs(uint8_t* record, const std::function<double(double)>& wave) {
    for (int i = 0; i < kSampleRowSize; ++i) {
        record[i] = clamp_value(wave(i));
        record[i + kSampleRowSize] = clamp_value(wave(i + 0.5));
    }
}

double sine(double t) {
    return 127 + 60 * std::sin(2 * M_PI * t / 80);
}
// Between 55 and 105 with edges inside a column, CH2's zero level (80) in the middle.
double square(double t) {
    return std::fmod(t + 0.25, 60) < 30 ? 55 : 105;
}

void live_settings(StateRecord& s) {
    s.menu_id = 5;
    s.ch1_on = s.ch2_on = 1;
    s.math_mode = 0x80;
    s.ch1_position = 127;
    s.ch2_position = 80;
    s.ch1_vdiv_range = 8;
    s.ch1_vdiv_value = 200;  // 200 mV
    s.ch2_vdiv_range = 10;
    s.ch2_vdiv_value = 100;  // 1.00 V
    s.timebase = 10;
    s.trig_channel = 0;
    s.ch1_trig_level = 150;
}

TEST(WaveScreens, LiveSineAndSquare) {
    Screen screen;
    screen.arrive([](InstrumentData& d) {
        live_settings(d.state);
        fill_pairs(d.ch1_samples, sine);
        fill_pairs(d.ch2_samples, square);
    });
    EXPECT_TRUE(screen.matches_without_menu("wave_live_sine_square"));
}

// The live picture, stopped, then shown at 2.5 times the time per division (timebase 11
// after 10) and CH1 at 500 mV instead of 200 mV a division: both traces shrink towards
// the middle of the grid, CH1 also towards its zero level.
TEST(WaveScreens, StoppedPictureFollowsTheSettings) {
    Screen screen;
    screen.arrive([](InstrumentData& d) {
        live_settings(d.state);
        fill_pairs(d.ch1_samples, sine);
        fill_pairs(d.ch2_samples, square);
    });
    screen.arrive_settings([](StateRecord& s) {
        s.timebase = 11;
        s.ch1_vdiv_value = 500;
    });
    const ViewMapping& view = screen.engine->context().engine.view;
    EXPECT_FLOAT_EQ(view.x_left, -187.5f);
    EXPECT_FLOAT_EQ(view.x_right, 437.5f);
    EXPECT_FLOAT_EQ(view.ch1_top, -123.0f);
    EXPECT_TRUE(screen.matches_without_menu("wave_stopped_rescaled"));
}

TEST(WaveScreens, MathSum) {
    Screen screen;
    screen.arrive([](InstrumentData& d) {
        live_settings(d.state);
        // CH1 + CH2: the math zero line lies at 90 + 180 - 127 = 143.
        d.state.math_mode = 0;
        d.state.ch1_position = 90;
        d.state.ch2_position = 180;
        d.state.trig_channel = 1;
        d.state.ch2_trig_level = 195;
        fill_pairs(d.ch1_samples, [](double t) { return 90 + 35 * std::sin(2 * M_PI * t / 80); });
        fill_pairs(d.ch2_samples, [](double t) { return square(t) + 100; });
    });
    EXPECT_TRUE(screen.matches_without_menu("wave_math_sum"));
}

TEST(WaveScreens, RollMode) {
    Screen screen;
    screen.arrive([](InstrumentData& d) {
        live_settings(d.state);
        d.state.timebase = 25;  // slow: single values, no trigger marker
        for (int i = 0; i < kSampleRowSize; ++i) {
            // A roll that has filled columns 0..179 (x 263 down to 84) so far.
            d.ch1_samples[i] = i < 180 ? clamp_value(127 + 45 * std::sin(i / 9.0)) : 0;
            d.ch2_samples[i] = i < 180 ? clamp_value(80 + (i % 50 < 25 ? 15 : -15)) : 0;
        }
    });
    EXPECT_TRUE(screen.matches_without_menu("wave_roll"));
}

TEST(WaveScreens, TwoStoredWaveforms) {
    Screen screen;
    screen.arrive([](InstrumentData& d) {
        live_settings(d.state);
        d.state.ch1_on = d.state.ch2_on = 0;  // only the stored pictures and status lines
        d.state.ref_shown[0] = 1;
        d.state.ref_shown[3] = 1;
        uint8_t* a = d.stored_ch1[0];
        uint8_t* b = d.stored_ch2[3];
        for (int i = 0; i < kStoredRowSize; ++i) {
            a[i] = a[i + kStoredRowSize] = clamp_value(90 + 40 * std::sin(2 * M_PI * i / 124));
            const double tri = std::fabs(std::fmod(i + 15.5, 62.0) - 31) * 2;
            b[i] = clamp_value(140 + tri);
            b[i + kStoredRowSize] = clamp_value(140 + tri + 1);
        }
        a[kStoredMarkerByte] = 90;  // the record's zero level
        b[kStoredMarkerByte] = 170;
        a[kStoredEmptyFlag] = 0;
        b[kStoredEmptyFlag] = 0;
    });
    EXPECT_TRUE(screen.matches_without_menu("wave_stored"));
}

TEST(WaveScreens, XyPicture) {
    Screen screen;
    for (int turn = 0; turn < 3; ++turn) {
        screen.arrive([turn](InstrumentData& d) {
            live_settings(d.state);
            d.state.xy_mode = 1;
            for (int i = 0; i < kSampleRecordSize; ++i) {
                const double t = 2 * M_PI * i / 512 + turn * 0.01;
                d.ch1_samples[i] = clamp_value(138 + 80 * std::cos(t));
                d.ch2_samples[i] = clamp_value(128 + 60 * std::sin(2 * t));
            }
        });
    }
    EXPECT_TRUE(screen.matches_without_menu("wave_xy"));
}

void spectrum_scene(InstrumentData& d) {
    live_settings(d.state);
    StateRecord& s = d.state;
    s.math_mode = 3;
    s.fft_window = 1;  // Hann
    s.fft_vscale = 3;  // 50 pixels (10 dB) a division
    s.fft_vpos = 120;
    s.fft_zoom = 1;
    for (int n = 0; n < kSpectrumInputSize; ++n) {
        d.spectrum_input[n] = clamp_value(128 + 70 * std::cos(2 * M_PI * 40 * n / 1024) +
                                          30 * std::sin(2 * M_PI * 151.5 * n / 1024) +
                                          8 * std::cos(2 * M_PI * 300 * n / 1024));
    }
}

TEST(WaveScreens, Spectrum) {
    Screen screen;
    screen.arrive(spectrum_scene);
    EXPECT_TRUE(screen.matches_without_menu("wave_spectrum"));
}

// The same input shown after the timebase changed, zoomed in twice on bins 20..276: the
// stopped spectrum belongs to another timebase and is drawn with dotted joins.
TEST(WaveScreens, SpectrumOfAnotherTimebase) {
    Screen screen;
    screen.arrive(spectrum_scene);
    screen.arrive_settings([](StateRecord& s) {
        s.fft_timebase = 3;
        s.fft_zoom = 2;
        s.fft_hpos = -108;
    });
    EXPECT_EQ(screen.engine->context().engine.spectrum.start, 20);
    EXPECT_TRUE(screen.matches_without_menu("wave_spectrum_other_timebase"));
}

}  // namespace
}  // namespace glintdeck
