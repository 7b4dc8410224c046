#pragma once
// One mirrored frame as the export module sees it: the samples that arrived, the state
// record in force when they came, the stored waveforms with the settings that belong to
// them, and when it was taken. A plain value: the engine hands over a copy, and every
// writer (CSV, sigrok session, frame and measurement logs, remote queries) reads only this.

#include <cstdint>
#include <cstring>
#include <string>

#include "link/instrument_data.h"

namespace glintdeck {

struct FrameSnapshot {
    StateRecord state;
    uint8_t ch1_samples[kSampleRecordSize] = {};
    uint8_t ch2_samples[kSampleRecordSize] = {};
    uint8_t stored_ch1[kStoredSlots][kStoredRecordSize] = {};
    uint8_t stored_ch2[kStoredSlots][kStoredRecordSize] = {};
    // Per slot, the settings in force when the slot's records last changed: when the
    // instrument stored the waveform during this session, or when glintdeck first saw it.
    StateRecord stored_settings[kStoredSlots];
    uint64_t frame_number = 0;  // new waveforms counted from 1
    uint32_t tick_ms = 0;       // the session clock when the engine took the frame
    int64_t wall_time_us = 0;   // the wall clock when the export thread took it; 0 unknown
};

// The samples, state record and stored records of `from` (InstrumentData or another
// frame); the stored settings, frame number and tick are the caller's.
template <typename Source>
void copy_frame_data(const Source& from, FrameSnapshot& to) {
    to.state = from.state;
    std::memcpy(to.ch1_samples, from.ch1_samples, sizeof to.ch1_samples);
    std::memcpy(to.ch2_samples, from.ch2_samples, sizeof to.ch2_samples);
    std::memcpy(to.stored_ch1, from.stored_ch1, sizeof to.stored_ch1);
    std::memcpy(to.stored_ch2, from.stored_ch2, sizeof to.stored_ch2);
}

// What the header says about where a frame came from, filled in by the program.
struct ExportContext {
    std::string program;  // "glintdeck 1.0"
    std::string source;   // "USB device 1a2b:3c4d", "simulated KR-730", "capture run.pcap"
    std::string time;     // ISO 8601: a replayed capture's time; empty: each frame's own
};

}  // namespace glintdeck
