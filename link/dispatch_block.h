#pragma once
// The dispatcher: how a response block reaches the shared stores and which engine flags it
// raises. It touches nothing but the SharedInstrument, so the link thread and the tests
// that stand in for the link call the same functions.

#include <cstdint>

#include "link/instrument_data.h"

namespace glintdeck {

// Copies one block into its store under shared.lock, then raises the flags
// (raise_dispatch_flags). `payload` must hold the block's fixed size (up to 1024 bytes)
// whatever the frame's length said. A block number outside 4..29 stores nothing.
void dispatch_block(SharedInstrument& shared, uint8_t block, const uint8_t* payload);

// The flags of a block whose store has been written (release): the block's own (samples
// 4..8: new_waveform and the view flags; a state record 9: the view flags and
// state_arrived), then full_redraw and new_data for every block number.
void raise_dispatch_flags(EngineFlags& flags, uint8_t block);

}  // namespace glintdeck
