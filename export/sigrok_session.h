#pragma once
// A frame as a sigrok session (srzip version 2, the .sr files of PulseView and sigrok-cli):
// a zip archive with "version", "metadata" and one little-endian float32 file per analog
// channel (CH1, CH2 and MATH, those that are on), in volts at the probe tip. "No sample" is
// a NaN. The samplerate is the reciprocal of the sample interval.

#include <cstdint>
#include <string>
#include <vector>

#include "export/frame_snapshot.h"

namespace glintdeck {

struct SigrokSession {
    std::vector<uint8_t> bytes;  // the archive; empty on failure
    std::string error;           // one line when the session cannot be written
};

// sigrok states sample rates in whole hertz, so the roll timebases of 400 ms and 2 s a
// sample (2.5 Hz and 0.5 Hz) cannot be written, nor can an unknown timebase.
SigrokSession sigrok_session(const FrameSnapshot& frame);

}  // namespace glintdeck
