#pragma once
// How the engine thread exchanges the instrument data with the link thread: it takes its
// own copy under SharedInstrument::lock and writes back only the two fields it changes.

#include <cstdint>

#include "link/instrument_data.h"

namespace glintdeck {

// Copies the stores and the state record into `copy`. The readout-slot change flags are
// moved rather than copied: raised flags are added to those `copy` still holds and cleared
// in `shared`, so that a flag raised by the link is never lost, even when the copy is taken
// in a turn that does not yet handle the record. Returns the count of state records stored
// when the copy was taken (SharedInstrument::state_records): the copy holds the last.
uint32_t take_instrument_data(SharedInstrument& shared, InstrumentData& copy);

// The engine turns display kind 7 into 8 when samples arrive. The shared record is changed
// only while it still holds 7: a newer record the link has stored meanwhile wins.
void write_back_display_kind_8(SharedInstrument& shared);

// The engine clears menu_mark after every turn. The shared record is changed only while it
// still holds the mark the engine took (`taken`, non-zero): a newer mark is left to the
// next turn.
void write_back_menu_mark_cleared(SharedInstrument& shared, uint8_t taken);

}  // namespace glintdeck
