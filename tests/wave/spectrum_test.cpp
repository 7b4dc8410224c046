#include "wave/spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "link/instrument_data.h"
#include "tests/support/param_name.h"
#include "wave/trace_plot.h"

namespace glintdeck {
namespace {

// The window shapes written out from their formulas, in double precision.
double window_weight(int window, int n) {
    const double t = 2.0 * M_PI * n / 1024.0;
    switch (window) {
        case 1:
            return 0.5 - 0.5 * std::cos(t);
        case 2:
            return 0.21557895 - 0.41663158 * std::cos(t) + 0.27726316 * std::cos(2 * t) -
                   0.08336842 * std::cos(3 * t) + 0.00715789 * std::cos(4 * t);
        case 3:
            return 0.35875 - 0.48829 * std::cos(t) + 0.14125 * std::cos(2 * t) -
                   0.01171 * std::cos(3 * t);
        default:
            return 1.0;
    }
}

// |sum s[n] e^(-2 pi i k n / 1024)| / 1024 by the definition.
std::vector<double> plain_dft(const uint8_t* x, int window) {
    std::vector<double> y(1024);
    for (int k = 0; k <= 512; ++k) {
        double re = 0, im = 0;
        for (int n = 0; n < 1024; ++n) {
            const double s = x[n] * window_weight(window, n);
            const double a = 2.0 * M_PI * ((static_cast<long>(k) * n) % 1024) / 1024.0;
            re += s * std::cos(a);
            im -= s * std::sin(a);
        }
        y[k] = std::hypot(re, im) / 1024.0;
        if (k > 0 && k < 512) y[1024 - k] = y[k];
    }
    return y;
}

struct Fixture {
    std::unique_ptr<SpectrumState> spectrum = std::make_unique<SpectrumState>();
    StateRecord record;
    uint8_t input_samples[kSpectrumInputSize] = {};
    uint8_t work[kWorkBufferSize] = {};

    Fixture() {
        record.fft_zoom = 1;
        record.fft_hpos = 0;
        record.fft_timebase = 0;
        update_spectrum_window(*spectrum, record);
    }
    bool compute_into(uint8_t* out) {
        return compute_spectrum(*spectrum, record, input_samples, out);
    }
    uint8_t* input() { return input_samples; }
    StateRecord& state() { return record; }
    // The value of column n (drawn at x = 13 + n).
    uint8_t column(int n) const { return work[250 - n]; }
};

using Signal = std::function<uint8_t(int)>;

struct SignalCase {
    const char* name;
    Signal signal;
};

class SpectrumAgainstPlainDft : public ::testing::TestWithParam<std::tuple<SignalCase, int>> {};

TEST_P(SpectrumAgainstPlainDft, MagnitudesAgreeToSinglePrecision) {
    const auto& [signal, window] = GetParam();
    Fixture f;
    for (int n = 0; n < 1024; ++n) f.input()[n] = signal.signal(n);
    f.state().fft_window = static_cast<uint8_t>(window);
    ASSERT_TRUE(f.compute_into(f.work));
    const std::vector<double> expected = plain_dft(f.input(), window);
    double peak = 0;
    for (double v : expected) peak = std::max(peak, v);
    // Single precision through ten butterfly stages: a few ulps of the largest bin.
    const double tolerance = 4e-6 * std::max(peak, 1.0);
    for (int k = 0; k < 1024; ++k)
        ASSERT_NEAR(f.spectrum->magnitudes[k], expected[k], tolerance) << "bin " << k;
}

uint32_t lcg(uint32_t& state) {
    return state = state * 1664525u + 1013904223u;
}

const SignalCase kSignals[] = {
    {"steady_128", [](int) -> uint8_t { return 128; }},
    {"cosine_bin_64",
     [](int n) { return static_cast<uint8_t>(128 + 100 * std::cos(2 * M_PI * 64 * n / 1024)); }},
    {"cosine_between_bins",
     [](int n) { return static_cast<uint8_t>(128 + 90 * std::cos(2 * M_PI * 10.5 * n / 1024)); }},
    {"two_tones",
     [](int n) {
         return static_cast<uint8_t>(128 + 60 * std::sin(2 * M_PI * 3 * n / 1024) +
                                     50 * std::cos(2 * M_PI * 401 * n / 1024));
     }},
    {"step", [](int n) -> uint8_t { return n < 300 ? 20 : 230; }},
    {"impulse", [](int n) -> uint8_t { return n == 5 ? 255 : 0; }},
    {"full_swing_nyquist", [](int n) -> uint8_t { return n % 2 ? 255 : 0; }},
    {"noise",
     [](int n) {
         uint32_t s = 12345u + static_cast<uint32_t>(n) * 2654435761u;
         lcg(s);
         return static_cast<uint8_t>(lcg(s) >> 24);
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, SpectrumAgainstPlainDft,
                         ::testing::Combine(::testing::ValuesIn(kSignals),
                                            ::testing::Values(0, 1, 2, 3)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_window_" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST(Spectrum, SteadyInputPutsEverythingIntoBinZero) {
    Fixture f;
    std::memset(f.input(), 128, 1024);
    f.state().fft_window = 0;
    f.state().fft_vscale = 3;
    f.state().fft_vpos = 100;
    ASSERT_TRUE(f.compute_into(f.work));
    EXPECT_FLOAT_EQ(f.spectrum->magnitudes[0], 128.0f);
    EXPECT_EQ(f.column(0), 1);  // 256 after the correction: clamped to the top
    for (int n = 1; n <= 250; ++n) ASSERT_EQ(f.column(n), 200) << n;  // 0.01: row 191
}

TEST(Spectrum, CosinePeakLandsInTheColumnThatCoversItsBin) {
    Fixture f;
    for (int n = 0; n < 1024; ++n)
        f.input()[n] = static_cast<uint8_t>(128 + 100 * std::cos(2 * M_PI * 64 * n / 1024));
    f.state().fft_vscale = 3;
    f.state().fft_vpos = 200;
    ASSERT_TRUE(f.compute_into(f.work));
    EXPECT_NEAR(f.spectrum->magnitudes[64], 50.0f, 0.5f);
    EXPECT_EQ(f.column(32), 99);  // bins 64..65
    EXPECT_EQ(f.column(31), 254);
    EXPECT_EQ(f.column(33), 254);
}

TEST(Spectrum, WindowAboveThreeChangesNothing) {
    Fixture f;
    std::memset(f.input(), 128, 1024);
    f.spectrum->magnitudes[7] = 3.5f;
    std::memset(f.work, 0x5A, sizeof f.work);
    f.state().fft_window = 4;
    EXPECT_FALSE(f.compute_into(f.work));
    EXPECT_EQ(f.spectrum->magnitudes[7], 3.5f);
    EXPECT_EQ(f.spectrum->magnitudes[0], 0.0f);
    for (uint8_t b : f.work) ASSERT_EQ(b, 0x5A);
}

// Bin k set to magnitude `level` (a cosine of amplitude 2 * level), everything else quiet
// enough to give 254 with fft_vpos 200 and 50 pixels a decade.
struct BinFixture : Fixture {
    BinFixture() {
        state().fft_vscale = 3;
        state().fft_vpos = 200;
    }
    void compute() { ASSERT_TRUE(compute_into(work)); }
};

TEST(Spectrum, NegativeStartLeavesTheLeftColumnsEmpty) {
    BinFixture f;
    std::memset(f.input(), 128, 1024);  // bin 0 only
    f.state().fft_hpos = -300;
    update_spectrum_window(*f.spectrum, f.state());
    ASSERT_EQ(f.spectrum->start, -300);
    f.compute();
    for (int n = 0; n <= 146; ++n) ASSERT_EQ(f.column(n), 0) << n;
    EXPECT_EQ(f.column(147), 79);  // d = 1 takes bins 0 and 1: bin 0's 128 (256 corrected)
    EXPECT_EQ(f.column(148), 254);
}

TEST(Spectrum, BinsBeyondTheLastGiveNoPoint) {
    BinFixture f;
    std::memset(f.input(), 128, 1024);
    f.state().fft_hpos = 100;  // window 100..612
    update_spectrum_window(*f.spectrum, f.state());
    f.compute();
    // d = 100 + n * 512 / 250 stays within 512 up to n = 201.
    EXPECT_EQ(f.column(201), 254);
    for (int n = 202; n <= 250; ++n) ASSERT_EQ(f.column(n), 0) << n;
}

TEST(Spectrum, NarrowPeakBetweenColumnsIsKept) {
    BinFixture f;
    // Zoom 1: column n covers the bins up to 2.048 n; bin 3 lies between columns 1 (d 2)
    // and 2 (d 4), so only the skipped-bins maximum can show it.
    for (int n = 0; n < 1024; ++n)
        f.input()[n] = static_cast<uint8_t>(128 + 100 * std::cos(2 * M_PI * 3 * n / 1024));
    f.compute();
    EXPECT_LT(f.column(2), 110);
    EXPECT_EQ(f.column(3), 254);
}

TEST(Spectrum, NegativeStepShowsOnlyTheBinOfEachColumn) {
    BinFixture f;
    for (int n = 0; n < 1024; ++n)
        f.input()[n] = static_cast<uint8_t>(128 + 100 * std::cos(2 * M_PI * 4 * n / 1024));
    f.spectrum->start = 512;
    f.spectrum->step = -512;
    f.compute();
    // d falls 512, 510, ..., 5 (n = 248), 3 (n = 249), 0 (n = 250): the peak at bin 4 lies
    // between two columns and is never looked at; bin 0 (the steady part) is.
    EXPECT_EQ(f.column(248), 254);
    EXPECT_EQ(f.column(249), 254);
    EXPECT_EQ(f.column(250), 79);
}

struct WindowCase {
    uint8_t zoom;
    int16_t hpos;
    uint8_t timebase;
    int16_t step;
    int16_t start;
};

class SpectrumBinWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(SpectrumBinWindow, FollowsZoomPositionAndTimebase) {
    const WindowCase& c = GetParam();
    StateRecord s;
    s.fft_zoom = c.zoom;
    s.fft_hpos = c.hpos;
    s.fft_timebase = c.timebase;
    SpectrumState e;
    update_spectrum_window(e, s);
    EXPECT_EQ(e.step, c.step);
    EXPECT_EQ(e.start, c.start);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpectrumBinWindow,
    ::testing::Values(WindowCase{1, 0, 0, 512, 0}, WindowCase{2, 0, 0, 256, 128},
                      WindowCase{2, -50, 3, 256, 78}, WindowCase{1, 100, 5, 410, 80},
                      WindowCase{1, 100, 6, 410, 80}, WindowCase{2, 0, 8, 205, 102},
                      WindowCase{1, -300, 0, 512, -300}, WindowCase{1, -300, 8, 410, -240},
                      WindowCase{255, 0, 0, 2, 255},
                      // Zoom 0 has no step of its own: it shows the whole spectrum.
                      WindowCase{0, 0, 0, 512, 0}, WindowCase{0, 0, 5, 410, 0},
                      // Positions near the ends of int16 saturate instead of wrapping.
                      WindowCase{1, 32767, 0, 512, 32767}, WindowCase{4, -32768, 0, 128, -32576}),
    [](const auto& info) {
        const auto& c = info.param;
        return test::param_name("zoom", c.zoom, "hpos", c.hpos, "timebase", c.timebase);
    });

TEST(Spectrum, ColumnsFollowTheBinWindow) {
    // Zoom 2: columns 0, 125 and 250 show bins 128, 256 and 384.
    for (int bin : {128, 256, 384}) {
        BinFixture f;
        for (int n = 0; n < 1024; ++n)
            f.input()[n] = static_cast<uint8_t>(128 + 100 * std::cos(2 * M_PI * bin * n / 1024));
        f.state().fft_zoom = 2;
        update_spectrum_window(*f.spectrum, f.state());
        f.compute();
        const int n = (bin - 128) * 250 / 256;
        EXPECT_NEAR(f.column(n), 100, 1) << bin;  // magnitude about 50, 100 corrected
        if (n > 0) {
            EXPECT_EQ(f.column(n - 1), 254) << bin;
        }
        if (n < 250) {
            EXPECT_EQ(f.column(n + 1), 254) << bin;
        }
    }
}

struct ScaleCase {
    uint8_t vscale;
    int16_t vpos;
    uint8_t quiet;  // the value of a bin of magnitude 0 (raised to 0.01)
};

class SpectrumScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(SpectrumScale, QuietBinSitsTwoDecadesBelowTheReference) {
    const ScaleCase& c = GetParam();
    Fixture f;
    std::memset(f.input(), 0, 1024);
    f.state().fft_vscale = c.vscale;
    f.state().fft_vpos = c.vpos;
    ASSERT_TRUE(f.compute_into(f.work));
    for (int n = 0; n <= 250; ++n) ASSERT_EQ(f.column(n), c.quiet) << n;
}

// l = vpos + 2 decades: 500, 250, 100, 50 and 25 pixels a decade.
INSTANTIATE_TEST_SUITE_P(Cases, SpectrumScale,
                         ::testing::Values(ScaleCase{0, -900, 100}, ScaleCase{1, -400, 100},
                                           ScaleCase{2, -100, 100}, ScaleCase{3, 0, 100},
                                           ScaleCase{4, 50, 100}, ScaleCase{200, 50, 100},
                                           ScaleCase{3, 200, 254}, ScaleCase{3, -200, 1},
                                           ScaleCase{4, 32767, 254}, ScaleCase{4, -32768, 1}),
                         [](const auto& info) {
                             return test::param_name("vscale", info.param.vscale, "vpos",
                                                     info.param.vpos);
                         });

struct CorrectionCase {
    const char* name;
    int impulse;  // height of a single sample at n = 0: every bin gets height / 1024
    uint8_t steady;
    uint8_t column_100;  // bins 203..204, from the impulse
    uint8_t column_0;    // bin 0, from both
};

class SpectrumCorrection : public ::testing::TestWithParam<CorrectionCase> {};

// fft_vpos 100 and 50 pixels a decade: the value is 100 - 50 log10(e) with e the corrected
// magnitude (0.01 below 0.01, rising from 1x at 0.01 to 2x at 0.5, 2x above).
TEST_P(SpectrumCorrection, RisesFromOneToTwoTimesTheMagnitude) {
    const CorrectionCase& c = GetParam();
    Fixture f;
    std::memset(f.input(), c.steady, 1024);
    f.input()[0] = static_cast<uint8_t>(c.impulse);
    f.state().fft_vscale = 3;
    f.state().fft_vpos = 100;
    ASSERT_TRUE(f.compute_into(f.work));
    EXPECT_EQ(f.column(100), c.column_100);
    EXPECT_EQ(f.column(0), c.column_0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpectrumCorrection,
    ::testing::Values(
        // 5/1024 = 0.0049 is raised to 0.01: 100 + 100.
        CorrectionCase{"below_the_floor", 5, 0, 200, 200},
        // 0.0977 * 1.179 = 0.1151: 146.9.
        CorrectionCase{"low_in_the_ramp", 100, 0, 146, 146},
        // 0.2490 * 1.488 = 0.3705: 121.6.
        CorrectionCase{"high_in_the_ramp", 255, 0, 121, 121},
        // A steady 2 gives bin 0 magnitude 2, doubled to 4: 69.9; the quiet bins 200.
        CorrectionCase{"doubled_above_a_half", 2, 2, 200, 69}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace glintdeck
