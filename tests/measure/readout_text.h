#pragma once
// Readout slots read back as text, one token per cell of columns 33..39, so a test states
// what the user sees ("_ L2 P0 0 0 V _" is 20.00 V) instead of comparing bitmaps.
//
// Tokens: a plain digit "0".."9", a lead digit "L0".."L9", a digit carrying the decimal
// point "P0".."P9", "_" blank, "-" minus, "V", "m", "k" (kilovolt), "n", "u" (micro), "s",
// "?" the no-value mark, "H" "z" (hertz), "{k}" "{M}" "{Hz}" (the narrow frequency cells),
// "~" a cell still holding the sentinel a test filled the buffer with, "#" anything else.

#include <cstdint>
#include <string>

#include "measure/readout_buffers.h"

namespace glintdeck::test {

inline constexpr uint8_t kSentinel = 0xA5;

// Both buffers filled with kSentinel, so cells nobody wrote read back as "~".
void fill_with_sentinel(ReadoutBuffers& readouts);

// The seven cells of slot 0..4 of a buffer, tokens separated by single spaces.
std::string slot_text(const uint8_t* buf, int slot);

// True when every byte outside the text rows of the slots in `mask` still holds kSentinel.
bool sentinel_outside_slots(const uint8_t* buf, uint8_t mask);

}  // namespace glintdeck::test
