// The FFT spectrum of 1024 raw samples against a plain single-precision DFT of the same
// windowed input, followed by the same column pass. Both report the heap allocations of
// their measured loop per iteration (counter "allocs"), which must be 0.

#include <benchmark/benchmark.h>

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

// The straightforward way: the Hann window and the DFT by its definition, from a twiddle
// table made once, then the same column pass (skipped-bins maximum, correction, log).
void BM_compute_spectrum_reference(benchmark::State& state) {
    SpectrumSetup s;
    std::vector<float> cos_table(1024), sin_table(1024), windowed(1024), y(1024);
    for (int i = 0; i < 1024; ++i) {
        cos_table[i] = static_cast<float>(std::cos(2 * M_PI * i / 1024));
        sin_table[i] = static_cast<float>(std::sin(2 * M_PI * i / 1024));
    }
    const StateRecord& st = s.record;
    const SpectrumState& e = *s.spectrum;
    uint8_t expected[kWorkBufferSize] = {};
    compute_spectrum(*s.spectrum, s.record, s.input, expected);
    bool checked = false;
    const uint64_t before = test::allocation_count();
    for (auto _ : state) {
        for (int n = 0; n < 1024; ++n) windowed[n] = s.input[n] * (0.5f - 0.5f * cos_table[n]);
        for (int k = 0; k <= 512; ++k) {
            float re = 0, im = 0;
            for (int n = 0; n < 1024; ++n) {
                const int t = (k * n) & 1023;
                re += windowed[n] * cos_table[t];
                im -= windowed[n] * sin_table[t];
            }
            y[k] = std::sqrt(re * re + im * im) / 1024.0f;
            if (k > 0 && k < 512) y[1024 - k] = y[k];
        }
        int prev = e.start;
        for (int n = 0; n < 251; ++n) {
            const int d = e.start + (n * e.step) / 250;
            uint8_t v = 0;
            if (d >= 0 && d <= 512) {
                float c = y[d];
                for (int i = std::max(prev + 1, 0); i < d; ++i) c = std::max(c, y[i]);
                const float corr = c < 0.01f  ? 0.01f
                                   : c > 0.5f ? 2 * c
                                              : c * (1 + (c - 0.01f) / 0.49f);
                const float l = st.fft_vpos - std::log10(corr) * 100.0f;
                v = l > 254 ? 254 : l < 1 ? 1 : static_cast<uint8_t>(l);
            }
            s.work[250 - n] = v;
            prev = d;
        }
        benchmark::ClobberMemory();
        if (!checked) {
            // The two transforms round differently; a truncated value may differ by one.
            checked = true;
            for (int n = 0; n < 251; ++n) {
                if (std::abs(s.work[n] - expected[n]) > 1) {
                    state.SkipWithError("the reference computes another spectrum");
                    break;
                }
            }
        }
    }
    report_allocations(state, before);
}
BENCHMARK(BM_compute_spectrum_reference);

}  // namespace
}  // namespace glintdeck
