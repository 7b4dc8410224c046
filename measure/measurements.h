#pragma once
#include "display/engine/turn_context.h"

namespace glintdeck {

// Called by the engine after every state record it applies.
void reset_measurements(TurnContext& ctx);
// Called for a channel (1 or 2) whose trace is redrawn on the ordinary path while a
// measure page is shown, before the trace is drawn; updates the channel's readouts.
void run_channel_measurements(TurnContext& ctx, int channel);

}  // namespace glintdeck
