#pragma once
// Faults in the signal, for tests and the demo: a glitch changes the samples of one live
// acquisition of one channel, at a moment chosen on the instrument's clock. The link and
// the screen see an ordinary frame; only its waveform is wrong, as it would be on a bench
// with a flaky circuit.
//
//   sim.schedule_glitch({.at_ms = clock.tick_ms() + 5000, .kind = sim::GlitchKind::runt_pulse});
//
// A scheduled glitch goes into the first live (triggered or free-running) acquisition made
// at or after its moment; roll, spectrum and stopped pictures wait for the next live one.
// Each glitch applies once.

#include <cstdint>

#include "link/instrument_data.h"

namespace glintdeck::sim {

enum class GlitchKind : uint8_t {
    // One whole pulse above the middle of the swing reaches only 40 % of the swing.
    runt_pulse,
    // The whole record's distance from the channel's zero level is multiplied by
    // `amplitude_factor`.
    amplitude,
    // One whole pulse above the middle of the swing is missing: the signal stays low.
    missing_cycle,
};

struct Glitch {
    uint32_t at_ms = 0;  // the instrument's clock (its Clock's tick_ms)
    GlitchKind kind = GlitchKind::runt_pulse;
    int channel = 1;  // 1 or 2
    double amplitude_factor = 1.5;
};

// Pending glitches in a fixed table; the instrument holds it under its own lock.
class GlitchSchedule {
  public:
    static constexpr int kCapacity = 256;

    // False when the table is full or the channel is neither 1 nor 2.
    bool add(const Glitch& glitch);
    // Applies every glitch due at `now_ms` to the records (two rows of kSampleRowSize);
    // `zero` is each channel's sample value of 0 V. Returns how many were applied.
    int apply_due(uint32_t now_ms, uint8_t* ch1, uint8_t* ch2, const uint8_t zero[2]);

    int pending() const { return count_; }
    uint32_t applied() const { return applied_; }

  private:
    Glitch pending_[kCapacity];
    int count_ = 0;
    uint32_t applied_ = 0;
};

// The change a glitch makes to one channel's record, on its own (for tests).
void apply_glitch(const Glitch& glitch, uint8_t* record, uint8_t zero);

}  // namespace glintdeck::sim
