#pragma once
// The drawing step at the end of every engine turn: the FFT spectrum, the XY picture, the roll
// traces of slow timebases or the ordinary traces with the math trace, by the first mode
// that applies.

#include <cstdint>

#include "display/engine/turn_context.h"

namespace glintdeck {

// The link's view flags as the engine read them this turn: 1 means the channel's stopped
// samples are redrawn through the view mapping on every turn.
struct ViewFlags {
    uint8_t ch1 = 0xF0;
    uint8_t ch2 = 0xF0;
    uint8_t fft = 0xF0;
};

inline constexpr uint8_t kLastFastTimebase = 21;
inline constexpr uint8_t kMeasurePage = 116;
inline constexpr uint8_t kMeasurePageShifted = 216;

// `drawn`: new samples came this turn.
void draw_by_mode(TurnContext& ctx, bool drawn, ViewFlags flags);

}  // namespace glintdeck
