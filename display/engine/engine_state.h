#pragma once
// State of the refresh engine that survives from turn to turn. Owned by the
// display-engine thread; nothing here is shared with another thread.

#include <cstdint>

#include "display/frame_buffer.h"

namespace glintdeck {

// The resampling window that lets a stopped picture follow later setting changes.
struct ViewMapping {
    float x_left = 0.0f;
    float x_right = 250.0f;
    float ch1_top = 27.0f;
    float ch1_bottom = 227.0f;
    float ch2_top = 27.0f;
    float ch2_bottom = 227.0f;
};

inline constexpr int kSpectrumBins = 1024;
inline constexpr int kWorkBufferSize = 512;  // two 256-byte rows

struct EngineState {
    uint8_t state_seen = 0;
    uint8_t fft_mode = 0;
    uint8_t display_kind_copy = 3;
    uint8_t xy_phase = 5;
    // The XY points gathered since the last restart of the persistence cycle. Kept apart
    // from the shared frame buffer, which the drawers of a state record repaint between two
    // sample sets: gathering there would copy their pictures into the XY layers.
    FrameBuffer xy_picture;
    float time_factor = 5.0f;
    float time_factor_saved = 5.0f;
    float hpos = 0.0f;
    float hpos_saved = 0.0f;
    float ch1_vdiv_mv = 0.0f;
    float ch2_vdiv_mv = 0.0f;
    float ch1_vdiv_mv_saved = 0.0f;
    float ch2_vdiv_mv_saved = 0.0f;
    uint8_t ch1_position_saved = 0;
    uint8_t ch2_position_saved = 0;
    uint8_t fft_timebase_saved = 0;
    ViewMapping view;
    // Spectrum bin window, recomputed by the top-line pass while the FFT spectrum is shown.
    int16_t spectrum_start = 0;
    int16_t spectrum_step = 0;
    // Magnitude spectrum, kept between calls; the transform works in place here.
    float magnitudes[kSpectrumBins] = {};
    // Math points, resampled rows and spectrum rows: row 1 at 0, row 2 at 256.
    uint8_t work[kWorkBufferSize] = {};
};

// Relative time per division of a timebase index; indexes above 30 keep `current`.
float time_factor_for(uint8_t timebase, float current);

}  // namespace glintdeck
