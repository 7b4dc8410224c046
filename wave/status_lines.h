#pragma once
// The two status pictures below the waveform window, from the channel's settings in the
// state record (chN_on, chN_position, chN_vdiv_range/value/alt, trig_channel,
// chN_trig_level, math_mode, ref_shown) and its stored waveforms. The engine commits the
// CH1 picture to the CH1 status layer (0) and the CH2 picture to the CH2 status layer (5).

#include <cstdint>

#include "display/frame_buffer.h"
#include "link/instrument_data.h"

namespace glintdeck {

// Over cleared rows 0..233: the CH1 status line, zero and trigger markers, the shown stored
// CH1 waveforms with their slot markers, and the math marker (or, while the FFT spectrum is
// shown, the spectrum marker at fft_vpos in place of the zero, math and trigger markers).
void draw_ch1_status(FrameBuffer& fb, const StateRecord& state, const StoredRecords& stored,
                     bool spectrum_shown);
// The same for CH2, which has no math or spectrum marker.
void draw_ch2_status(FrameBuffer& fb, const StateRecord& state, const StoredRecords& stored,
                     bool spectrum_shown);

// The shown stored waveforms of `stored` (by ref_shown) and their slot markers, ORed into
// the frame buffer without clearing.
void draw_stored_traces(FrameBuffer& fb, const StateRecord& state, const StoredRecords& stored);

// Volts per division of a range byte, value and alternative-format byte in millivolts;
// false (and `mv` untouched) for ranges without a value (0 and 12..255).
bool vdiv_millivolts(uint8_t range, uint16_t value, uint8_t alt, float& mv);

}  // namespace glintdeck
