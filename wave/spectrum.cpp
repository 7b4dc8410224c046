#include "wave/spectrum.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "wave/spectrum_tables.h"

namespace glintdeck {

namespace {

using spectrum_tables::kHalfStepCos;
using spectrum_tables::kHalfStepSin;
using spectrum_tables::quarter_sine;

constexpr int kInput = 1024;
constexpr int kHalf = 512;  // complex points of the transform
constexpr int kLastBin = 512;
constexpr int kSpectrumColumns = 251;

// sin and cos of 2 pi j / 512 for j = 0..255, from the quarter-wave table.
float table_sin(int j) {
    return j <= 128 ? quarter_sine[j] : quarter_sine[256 - j];
}
float table_cos(int j) {
    return j <= 128 ? quarter_sine[128 - j] : -quarter_sine[j - 128];
}

const float* window_table(uint8_t window) {
    switch (window) {
        case 1:
            return spectrum_tables::hann_window.data();
        case 2:
            return spectrum_tables::flat_top_window.data();
        case 3:
            return spectrum_tables::four_term_window.data();
        default:
            return nullptr;  // rectangular
    }
}

// Windows the input and unshuffles it in one pass: even samples become the real parts
// (a[0..511]) and odd samples the imaginary parts (a[512..1023]) of the 512 complex
// points the transform works on.
void window_into(float* a, const uint8_t* x, uint8_t window) {
    const float* w = window_table(window);
    for (int n = 0; n < kInput; ++n) {
        float s = static_cast<float>(x[n]);
        if (w != nullptr) s *= w[n <= 512 ? n : kInput - n];
        a[(n % 2) * kHalf + n / 2] = s;
    }
}

// 512-point radix-2 decimation-in-frequency transform in place on split real and
// imaginary halves; leaves the bins in bit-reversed order.
void transform_512(float* re, float* im) {
    for (int len = kHalf; len >= 2; len /= 2) {
        const int half = len / 2;
        const int stride = kHalf / len;
        for (int start = 0; start < kHalf; start += len) {
            for (int j = 0; j < half; ++j) {
                const int p = start + j;
                const int q = p + half;
                const float ur = re[p] - re[q];
                const float ui = im[p] - im[q];
                re[p] += re[q];
                im[p] += im[q];
                const float c = table_cos(j * stride);
                const float s = table_sin(j * stride);
                // (ur + i ui) * (c - i s)
                re[q] = ur * c + ui * s;
                im[q] = ui * c - ur * s;
            }
        }
    }
}

void bit_reverse_512(float* re, float* im) {
    for (int i = 0, j = 0; i < kHalf; ++i) {
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        int bit = kHalf >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j |= bit;
    }
}

struct Complex {
    float re;
    float im;
};

// Twiddle e^(-2 pi i k / 1024) for k = 0..512: even k straight from the table, odd k one
// extra rotation by 2 pi / 1024.
Complex half_twiddle(int k) {
    const int j = k / 2;
    float c = j < 256 ? table_cos(j) : -1.0f;
    float s = j < 256 ? table_sin(j) : 0.0f;
    if (k % 2 != 0) {
        const float c2 = c * kHalfStepCos - s * kHalfStepSin;
        s = s * kHalfStepCos + c * kHalfStepSin;
        c = c2;
    }
    return {c, -s};
}

// Magnitude of bin k of the real transform from bins k and 512 - k of the complex one:
// X = (Z[k] + conj Z[-k]) / 2 + w (Z[k] - conj Z[-k]) / 2i. `scale` folds in the 1/512 of
// the transform and the halving; both are powers of two, so folding them changes nothing.
float real_bin_magnitude(Complex zk, Complex zm, Complex w, float scale) {
    const float er = 0.5f * (zk.re + zm.re);
    const float ei = 0.5f * (zk.im - zm.im);
    // (zk - conj zm) / 2i = ((zk.im + zm.im) - i (zk.re - zm.re)) / 2
    const float orr = 0.5f * (zk.im + zm.im);
    const float oi = -0.5f * (zk.re - zm.re);
    const float xr = er + w.re * orr - w.im * oi;
    const float xi = ei + w.re * oi + w.im * orr;
    return scale * std::sqrt(xr * xr + xi * xi);
}

// Turns the bit-reversed complex bins into the 1024 magnitudes y[k], in place: bins k
// and 512 - k are consumed together and their four slots receive y[k], y[512 - k] and
// the mirrors y[1024 - k], y[512 + k].
void split_into_magnitudes(float* a) {
    float* re = a;
    float* im = a + kHalf;
    constexpr float kScale = 0.5f / 512.0f;
    for (int k = 0; k <= kHalf / 2; ++k) {
        const int m = (kHalf - k) % kHalf;
        const Complex zk{re[k], im[k]};
        const Complex zm{re[m], im[m]};
        const float yk = real_bin_magnitude(zk, zm, half_twiddle(k), kScale);
        const float ym = real_bin_magnitude(zm, zk, half_twiddle(kHalf - k), kScale);
        if (k == 0) {
            a[0] = yk;
            a[kLastBin] = ym;
            continue;
        }
        a[k] = yk;
        a[kHalf - k] = ym;
        a[kInput - k] = yk;
        a[kHalf + k] = ym;
    }
}

// Rises linearly from a factor 1 at 0.01 to 2 at 0.5; raises tiny magnitudes to 0.01
// so the logarithm never sees 0.
float amplitude_correction(float c) {
    if (c < 0.01f) return 0.01f;
    if (c > 0.5f) return 2.0f * c;
    return c * (1.0f + (c - 0.01f) / 0.49f);
}

float pixels_per_decade(uint8_t vscale) {
    switch (vscale) {
        case 0:
            return 500.0f;
        case 1:
            return 250.0f;
        case 2:
            return 100.0f;
        case 3:
            return 50.0f;
        default:
            return 25.0f;
    }
}

uint8_t spectrum_value(float magnitude, int16_t vpos, float decade) {
    const float l = static_cast<float>(vpos) - std::log10(amplitude_correction(magnitude)) * decade;
    if (l > 254.0f) return 254;
    if (!(l >= 1.0f)) return 1;
    return static_cast<uint8_t>(l);
}

// The largest of y[d] and of the bins skipped since the previous column, so that a
// narrow peak never falls between two columns.
float column_magnitude(const float* y, int prev, int d) {
    float c = y[d];
    for (int i = prev + 1 < 0 ? 0 : prev + 1; i < d; ++i) c = std::max(c, y[i]);
    return c;
}

void fill_columns(uint8_t* row, const float* y, const EngineState& engine,
                  const StateRecord& state) {
    const float decade = pixels_per_decade(state.fft_vscale);
    int prev = engine.spectrum_start;
    for (int n = 0; n < kSpectrumColumns; ++n) {
        const int d = engine.spectrum_start + (n * engine.spectrum_step) / 250;
        uint8_t value = 0;
        if (d >= 0 && d <= kLastBin)
            value = spectrum_value(column_magnitude(y, prev, d), state.fft_vpos, decade);
        row[250 - n] = value;
        prev = d;
    }
}

int16_t saturate_to_int16(int32_t v) {
    if (v > INT16_MAX) return INT16_MAX;
    if (v < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(v);
}

}  // namespace

bool compute_spectrum(TurnContext& ctx, uint8_t* work) {
    const StateRecord& state = ctx.state();
    if (state.fft_window > 3) return false;
    float* a = ctx.engine.magnitudes;
    window_into(a, ctx.data.spectrum_input, state.fft_window);
    transform_512(a, a + kHalf);
    bit_reverse_512(a, a + kHalf);
    split_into_magnitudes(a);
    fill_columns(work, a, ctx.engine, state);
    return true;
}

void update_spectrum_window(EngineState& engine, const StateRecord& state) {
    // Zoom 0 has no step of its own (512 / 0); it shows the whole spectrum, as zoom 1.
    const int zoom = state.fft_zoom == 0 ? 1 : state.fft_zoom;
    const int32_t start = int32_t{state.fft_hpos} + 256 - 256 / zoom;
    const uint8_t tb = state.fft_timebase;
    if (tb == 5 || tb == 6 || tb == 8) {
        engine.spectrum_step = static_cast<int16_t>(410 / zoom);
        engine.spectrum_start =
            saturate_to_int16(static_cast<int32_t>(0.8f * static_cast<float>(start)));
    } else {
        engine.spectrum_step = static_cast<int16_t>(512 / zoom);
        engine.spectrum_start = saturate_to_int16(start);
    }
}

}  // namespace glintdeck
