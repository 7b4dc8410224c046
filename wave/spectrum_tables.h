#pragma once
// Constant tables of the FFT spectrum: the three window shapes and the quarter-wave sine table
// of the 512-point transform. Generated at compile time in double precision and rounded
// once to single precision, so that they need no generator and cannot drift from the
// formulas written here.

#include <array>
#include <cstdint>

namespace glintdeck::spectrum_tables {

inline constexpr double kPi = 3.14159265358979323846;

// cos(2 pi * num / den) for whole numbers, by reduction to the first octant and a Taylor
// series; exact to double rounding for the angles these tables use.
constexpr double taylor_sin(double x) {
    double term = x, sum = x;
    for (int k = 1; k < 14; ++k) {
        term *= -x * x / ((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}
constexpr double taylor_cos(double x) {
    double term = 1.0, sum = 1.0;
    for (int k = 1; k < 14; ++k) {
        term *= -x * x / ((2 * k - 1) * (2 * k));
        sum += term;
    }
    return sum;
}
constexpr double cos_turns(int64_t num, int64_t den) {
    // Reduce the angle num/den of a turn to eighths of a turn, using the symmetries.
    num %= den;
    if (num < 0) num += den;
    const int64_t octant = (num * 8) / den;  // 0..7
    const double rest = static_cast<double>(num * 8 - octant * den) / static_cast<double>(den);
    const double a = rest * kPi / 4;  // 0..pi/4 within the octant
    const double b = kPi / 4 - a;     // the angle measured from the octant's far end
    switch (octant) {
        case 0:
            return taylor_cos(a);
        case 1:
            return taylor_sin(b);
        case 2:
            return -taylor_sin(a);
        case 3:
            return -taylor_cos(b);
        case 4:
            return -taylor_cos(a);
        case 5:
            return -taylor_sin(b);
        case 6:
            return taylor_sin(a);
        default:
            return taylor_cos(b);
    }
}
constexpr double sin_turns(int64_t num, int64_t den) {
    return cos_turns(num * 4 - den, den * 4);
}

inline constexpr int kWindowEntries = 513;  // w[0..512]; w(n) = w[1024 - n] above 512
inline constexpr int kQuarterWave = 129;    // sin(2 pi i / 512), i = 0..128

// Cosine-sum window: sum of c[k] * (-1)^k * cos(k theta), theta = 2 pi n / 1024.
template <int Terms>
constexpr std::array<float, kWindowEntries> cosine_window(const double (&c)[Terms]) {
    std::array<float, kWindowEntries> w{};
    for (int n = 0; n < kWindowEntries; ++n) {
        double sum = 0.0;
        for (int k = 0; k < Terms; ++k) {
            const double sign = (k % 2 == 0) ? 1.0 : -1.0;
            sum += sign * c[k] * cos_turns(static_cast<int64_t>(k) * n, 1024);
        }
        w[n] = static_cast<float>(sum);
    }
    // The shapes are 0 at the edge and 1 in the middle by construction; pin both so that
    // double rounding of the coefficient sums leaves no residue.
    w[0] = 0.0f;
    w[512] = 1.0f;
    return w;
}

inline constexpr double kHann[] = {0.5, 0.5};
inline constexpr double kFlatTop[] = {0.21557895, 0.41663158, 0.27726316, 0.08336842, 0.00715789};
inline constexpr double kFourTerm[] = {0.35875, 0.48829, 0.14125, 0.01171};

inline constexpr std::array<float, kWindowEntries> hann_window = cosine_window(kHann);
inline constexpr std::array<float, kWindowEntries> flat_top_window = cosine_window(kFlatTop);
inline constexpr std::array<float, kWindowEntries> four_term_window = cosine_window(kFourTerm);

inline constexpr std::array<float, kQuarterWave> quarter_sine = [] {
    std::array<float, kQuarterWave> t{};
    for (int i = 0; i < kQuarterWave; ++i) t[i] = static_cast<float>(sin_turns(i, 512));
    t[0] = 0.0f;
    t[128] = 1.0f;
    return t;
}();

// The extra rotation that reaches the odd bins of the real transform: 2 pi / 1024.
inline constexpr float kHalfStepCos = 0.99998116f;
inline constexpr float kHalfStepSin = 0.0061358847f;

}  // namespace glintdeck::spectrum_tables
