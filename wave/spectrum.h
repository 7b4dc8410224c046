#pragma once
// The FFT spectrum: the 1024 input samples windowed (fft_window), transformed and turned
// into 251 column values by the bin window (fft_zoom, fft_hpos, fft_timebase) and the
// vertical scale (fft_vscale, fft_vpos). The engine draws the columns into the math layer
// (4) with the column drawer of wave/trace_plot.h.

#include <cstdint>

#include "link/state_record.h"

namespace glintdeck {

inline constexpr int kSpectrumBins = 1024;

// What the spectrum keeps between calls: the bin window of the columns and the magnitude
// spectrum, which the transform works on in place.
struct SpectrumState {
    int16_t start = 0;
    int16_t step = 0;
    float magnitudes[kSpectrumBins] = {};
};

// Windows `input` (1024 samples), transforms it into spectrum.magnitudes and fills
// row 1 [0..250] of `work` with spectrum points. False (and nothing changed) when
// fft_window is above 3.
bool compute_spectrum(SpectrumState& spectrum, const StateRecord& state, const uint8_t* input,
                      uint8_t* work);

// The bin window (start, step) for the current zoom, position and timebase; recomputed by
// the engine's menu pass while the FFT spectrum is shown.
void update_spectrum_window(SpectrumState& spectrum, const StateRecord& state);

}  // namespace glintdeck
