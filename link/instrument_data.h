#pragma once
// What the link thread stores for the display engine: the sample stores, the decoded
// state record and the engine flags. The link thread writes the data under `lock` and
// raises the flags afterwards (release); the engine tests the flags (acquire) and copies
// the data under the same lock at the start of its turn.

#include <atomic>
#include <cstdint>

#include "link/state_record.h"
#include "link/thread_annotations.h"

namespace glintdeck {

inline constexpr int kSampleRecordSize = 512;  // two 256-byte rows
inline constexpr int kSampleRowSize = 256;
inline constexpr int kSpectrumInputSize = 1024;
inline constexpr int kStoredSlots = 10;
inline constexpr int kStoredRecordSize = 498;
inline constexpr int kStoredRowSize = 248;
inline constexpr int kStoredEmptyFlag = 497;   // non-zero: the slot holds nothing
inline constexpr int kStoredMarkerByte = 247;  // row of the slot's marker

// One channel's ten stored-waveform slots.
using StoredRecords = uint8_t[kStoredSlots][kStoredRecordSize];

struct InstrumentData {
    uint8_t ch1_samples[kSampleRecordSize] = {};
    uint8_t ch2_samples[kSampleRecordSize] = {};
    uint8_t spectrum_input[kSpectrumInputSize] = {};
    StoredRecords stored_ch1 = {};
    StoredRecords stored_ch2 = {};
    StateRecord state;
    MeasChanged meas_changed;
};

// Raised by the dispatcher (link thread, memory_order_release) after the data are stored;
// tested and cleared by the engine thread (memory_order_acquire).
struct EngineFlags {
    std::atomic<uint8_t> new_data{0};
    std::atomic<uint8_t> full_redraw{1};
    std::atomic<uint8_t> new_waveform{0};
    std::atomic<uint8_t> state_arrived{0};
    std::atomic<uint8_t> ch1_view_flag{0xF0};
    std::atomic<uint8_t> ch2_view_flag{0xF0};
    std::atomic<uint8_t> fft_view_flag{0xF0};
};

struct SharedInstrument {
    Mutex lock;  // held only for copies
    InstrumentData data GUARDED_BY(lock);
    EngineFlags flags;  // atomics, no lock
    // Sample blocks (4 to 8) stored so far: counted by the dispatcher after the store
    // (release), read by a snapshot waiting for its first mirrored picture (acquire).
    std::atomic<uint32_t> sample_blocks{0};
    // State records stored so far (wraps at 2^32): advanced by the dispatcher while it
    // holds `lock` with the record, so a copy taken under the lock knows which record it
    // holds. What a remote key's answer is counted by (display/layer_store.h).
    std::atomic<uint32_t> state_records{0};
};

}  // namespace glintdeck
