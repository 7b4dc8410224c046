#pragma once
// Where the engine hands over each new waveform, for consumers above it (data export, logs,
// remote queries) that must not run on the engine thread. The engine calls take_frame on
// its own thread with the copy of the instrument data it owns for the turn; the receiver
// copies what it needs into storage it made beforehand and returns at once, allocating
// nothing and never waiting for its own consumers.

#include <cstdint>

#include "link/instrument_data.h"

namespace glintdeck {

class FrameTap {
  public:
    virtual ~FrameTap() = default;
    // `tick_ms` is the engine clock when the turn took the samples.
    virtual void take_frame(const InstrumentData& data, uint32_t tick_ms) = 0;
};

}  // namespace glintdeck
