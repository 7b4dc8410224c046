#pragma once
// The XY picture: CH1 samples across, CH2 samples down, accumulated over five sample sets
// in each of two layers (7 and 8) that are refreshed in turn, so that the picture has a
// short persistence.

#include <cstdint>

#include "display/engine/turn_context.h"

namespace glintdeck {

inline constexpr uint8_t kFirstXyLayer = 7;
inline constexpr uint8_t kSecondXyLayer = 8;

// Adds the 512 points (ch1[i], ch2[i] - 10) to the frame buffer. A CH1 value of 0 is no
// sample; CH2 values below 10 wrap to rows 246..255 and are not shown.
void plot_xy(FrameBuffer& fb, const uint8_t* ch1, const uint8_t* ch2);

// One step of the persistence cycle on the engine's current samples, gathered in
// EngineState::xy_picture.
void xy_cycle_step(TurnContext& ctx);

}  // namespace glintdeck
