#pragma once
// Measurement results as readout texts: a sign cell (voltages only), a four-digit number
// with its decimal point and the unit, blank cells up to column 39. Each routine writes the
// same text into every slot of `mask` (bit i: slot i) of the channel's readout buffer and
// touches nothing else. `channel` is 1 or 2; any other channel writes nothing.

#include <cstdint>

#include "link/state_record.h"
#include "measure/readout_buffers.h"

namespace glintdeck {

// `level` in sample units (25 a division), scaled by the channel's volts/div and probe.
// `sign` is glyph_minus or glyph_blank. Writes nothing for an unknown range or probe.
void format_voltage_readout(const StateRecord& state, ReadoutBuffers& readouts, int channel,
                            uint8_t level, uint8_t sign, uint8_t mask);
// `cycles` whole cycles counted over `span` samples, at the record's timebase.
void format_frequency_readout(const StateRecord& state, ReadoutBuffers& readouts, int channel,
                              uint16_t cycles, uint16_t span, uint8_t mask);
// A time of numerator / denominator samples, at the record's timebase.
void format_time_readout(const StateRecord& state, ReadoutBuffers& readouts, int channel,
                         uint16_t numerator, uint16_t denominator, uint8_t mask);
// The no-value mark in columns 34..36, blanks in 37..39; column 33 is left as it is.
void put_no_value(ReadoutBuffers& readouts, int channel, uint8_t mask);

}  // namespace glintdeck
