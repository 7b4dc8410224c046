#pragma once
// The soft-key pages of the menu layer. Each drawer paints its page's cells into the frame
// buffer (labels and values, completely, on every call) and commits nothing; the menu pass
// clears the frame buffer before the first page of a pass. A value the page does not know
// leaves that value cell empty.

#include <cstdint>

#include "display/frame_buffer.h"
#include "link/state_record.h"

namespace glintdeck {

// CH1 MENU / CH2 MENU: `channel` 1 or 2 (any other value reads channel 2's bytes).
void draw_channel_page(FrameBuffer& fb, const StateRecord& state, uint8_t channel);

// MATH MENU; the FFT spectrum window and zoom items only while the FFT spectrum is shown.
void draw_math_page(FrameBuffer& fb, const StateRecord& state, bool fft_mode);

// TRIG MENU and every menu without a page of its own.
void draw_trigger_page(FrameBuffer& fb, const StateRecord& state);
// The pulse-width time of row 204 (number from column 34, prefix and unit in 37 and 38).
void draw_trigger_time(FrameBuffer& fb, const StateRecord& state);

void draw_display_page(FrameBuffer& fb, const StateRecord& state);
void draw_acquire_page(FrameBuffer& fb, const StateRecord& state);

// Types and sources of the five readout slots; menu_id 116 highlights the types, 216 the
// sources.
void draw_measure_page(FrameBuffer& fb, const StateRecord& state);
void draw_measure_item(FrameBuffer& fb, const StateRecord& state, int slot);

// WAVEFORM and SETUP: five numbered slots. `mark` 1..5 replaces that item's value with
// the mark text; any other value marks none and clears the mark cells.
void draw_reference_page(FrameBuffer& fb, const StateRecord& state, uint8_t mark);
void draw_slot_page(FrameBuffer& fb, const StateRecord& state, uint8_t mark);

}  // namespace glintdeck
