// The FFT spectrum of 1024 raw samples against FFTW's real-to-complex transform of the same
// windowed input (_reference) and a plain single-precision DFT (_naive), each followed by
// the same column pass. All report the heap allocations of their measured loop per
// iteration (counter "allocs"), which must be 0.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "link/instrument_data.h"
#include "tests/support/allocation_counter.h"
#include "wave/spectrum.h"
#include "wave/trace_plot.h"

namespace glintdeck {
namespace {

struct SpectrumSetup {
    std::unique_ptr<SpectrumState> spectrum = std::make_unique<SpectrumState>();
    StateRecord record;
    uint8_t input[kSpectrumInputSize] = {};
    uint8_t work[kWorkBufferSize] = {};

    SpectrumSetup() {
        for (int n = 0; n < 1024; ++n) {
            const double v = 128 + 60 * std::sin(2 * M_PI * 37 * n / 1024) +
                             40 * std::cos(2 * M_PI * 201.5 * n / 1024);
            input[n] = static_cast<uint8_t>(v);
        }
        StateRecord& s = record;
        s.fft_window = 1;
        s.fft_vscale = 2;
        s.fft_vpos = 150;
        s.fft_zoom = 1;
        update_spectrum_window(*spectrum, s);
    }
};

void report_allocations(benchmark::State& state, long before) {
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(test::allocation_count() - before), benchmark::Counter::kAvgIterations);
}

void BM_compute_spectrum(benchmark::State& state) {
    SpectrumSetup s;
    const uint64_t before = test::allocation_count();
    for (auto _ : state) {
        benchmark::DoNotOptimize(compute_spectrum(*s.spectrum, s.record, s.input, s.work));
        benchmark::ClobberMemory();
    }
    report_allocations(state, before);
}
BENCHMARK(BM_compute_spectrum);

// The column pass both references share: the skipped-bins maximum, the correction and the
// logarithm, from the magnitudes y[0..512].
void spectrum_columns(const SpectrumSetup& s, const float* y, uint8_t* out) {
    const SpectrumState& e = *s.spectrum;
    int prev = e.start;
    for (int n = 0; n < 251; ++n) {
        const int d = e.start + (n * e.step) / 250;
        uint8_t v = 0;
        if (d >= 0 && d <= 512) {
            float c = y[d];
            for (int i = std::max(prev + 1, 0); i < d; ++i) c = std::max(c, y[i]);
            const float corr = c < 0.01f ? 0.01f : c > 0.5f ? 2 * c : c * (1 + (c - 0.01f) / 0.49f);
            const float l = s.record.fft_vpos - std::log10(corr) * 100.0f;
            v = l > 254 ? 254 : l < 1 ? 1 : static_cast<uint8_t>(l);
        }
        out[250 - n] = v;
        prev = d;
    }
}

// The two transforms round differently; a truncated value may differ by one.
bool near_the_engine(const SpectrumSetup& s, const uint8_t* columns) {
    uint8_t expected[kWorkBufferSize] = {};
    SpectrumSetup fresh;
    compute_spectrum(*fresh.spectrum, fresh.record, s.input, expected);
    for (int n = 0; n < 251; ++n) {
        if (std::abs(columns[n] - expected[n]) > 1) return false;
    }
    return true;
}

std::vector<float> hann_window() {
    std::vector<float> w(1024);
    for (int n = 0; n < 1024; ++n)
        w[n] = static_cast<float>(0.5 - 0.5 * std::cos(2 * M_PI * n / 1024));
    return w;
}

// What a good first version does: the Hann window, FFTW's real-to-complex plan made once,
// the magnitudes, the same column pass.
void BM_compute_spectrum_reference(benchmark::State& state) {
    SpectrumSetup s;
    const std::vector<float> window = hann_window();
    float* in = fftwf_alloc_real(1024);
    fftwf_complex* out = fftwf_alloc_complex(513);
    const fftwf_plan plan = fftwf_plan_dft_r2c_1d(1024, in, out, FFTW_MEASURE);
    float y[513];
    const auto spectrum = [&] {
        for (int n = 0; n < 1024; ++n) in[n] = s.input[n] * window[n];
        fftwf_execute(plan);
        for (int k = 0; k <= 512; ++k)
            y[k] = std::sqrt(out[k][0] * out[k][0] + out[k][1] * out[k][1]) / 1024.0f;
        spectrum_columns(s, y, s.work);
    };
    spectrum();
    if (!near_the_engine(s, s.work)) state.SkipWithError("the reference computes another spectrum");
    const uint64_t before = test::allocation_count();
    for (auto _ : state) {
        spectrum();
        benchmark::ClobberMemory();
    }
    report_allocations(state, before);
    fftwf_destroy_plan(plan);
    fftwf_free(out);
    fftwf_free(in);
}
BENCHMARK(BM_compute_spectrum_reference);

// The DFT by its definition, from a twiddle table made once.
void BM_compute_spectrum_naive(benchmark::State& state) {
    SpectrumSetup s;
    std::vector<float> cos_table(1024), sin_table(1024), windowed(1024), y(1024);
    for (int i = 0; i < 1024; ++i) {
        cos_table[i] = static_cast<float>(std::cos(2 * M_PI * i / 1024));
        sin_table[i] = static_cast<float>(std::sin(2 * M_PI * i / 1024));
    }
    const auto spectrum = [&] {
        for (int n = 0; n < 1024; ++n) windowed[n] = s.input[n] * (0.5f - 0.5f * cos_table[n]);
        for (int k = 0; k <= 512; ++k) {
            float re = 0, im = 0;
            for (int n = 0; n < 1024; ++n) {
                const int t = (k * n) & 1023;
                re += windowed[n] * cos_table[t];
                im -= windowed[n] * sin_table[t];
            }
            y[k] = std::sqrt(re * re + im * im) / 1024.0f;
        }
        spectrum_columns(s, y.data(), s.work);
    };
    spectrum();
    if (!near_the_engine(s, s.work)) state.SkipWithError("the reference computes another spectrum");
    const uint64_t before = test::allocation_count();
    for (auto _ : state) {
        spectrum();
        benchmark::ClobberMemory();
    }
    report_allocations(state, before);
}
BENCHMARK(BM_compute_spectrum_naive);

}  // namespace
}  // namespace glintdeck
