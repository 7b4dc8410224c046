#pragma once
#include <cstdint>

#include "display/engine/turn_context.h"

namespace glintdeck {

enum class ChannelId : uint8_t { ch1, ch2 };

// CH1 status layer (0): status line, markers, stored CH1 waveforms, math or spectrum
// marker. Sets ctx.engine.ch1_vdiv_mv.
void draw_ch1_status(TurnContext& ctx);
// CH2 status layer (5). Sets ctx.engine.ch2_vdiv_mv.
void draw_ch2_status(TurnContext& ctx);

// The channel's shown stored waveforms and their slot markers, ORed into the frame buffer
// without clearing or committing.
void draw_stored_traces(TurnContext& ctx, ChannelId channel);

// Volts per division of a range byte, value and alternative-format byte in millivolts;
// false (and `mv` untouched) for ranges without a value (0 and 12..255).
bool vdiv_millivolts(uint8_t range, uint16_t value, uint8_t alt, float& mv);

}  // namespace glintdeck
