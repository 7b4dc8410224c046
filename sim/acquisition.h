#pragma once
// Turns the bench signals into what the instrument sends: sample records (two values per
// column, 25 units per division, a larger value lower on the screen, clipped to the ADC's
// 1..255), the 1024 raw samples of the FFT spectrum, and the scrolling records of roll mode.
// Everything is a function of the seed and the frame number, so a given seed and
// exchange count always give the same picture.

#include <cstdint>

#include "link/instrument_data.h"
#include "sim/instrument_model.h"

namespace glintdeck::sim {

// Column 0 lies at the right edge of the screen and holds the latest samples; the trigger
// point sits on the centre column 125 when the horizontal position is 0.
inline constexpr int kTriggerColumn = 125;

enum class Capture { none, untriggered, triggered };

class Acquisition {
  public:
    explicit Acquisition(uint64_t seed) : seed_(seed) {}

    // One triggered (or free-running) frame of both channels. Returns `none` when normal
    // sweep or an armed single sequence waits for a trigger that does not come (the
    // records are left as they were); `forced` (TRIG FORCE) takes the frame anyway.
    Capture capture_live(const InstrumentModel& model, uint32_t frame, bool forced, uint8_t* ch1,
                         uint8_t* ch2);

    // 1024 consecutive raw samples (centred on 128) of the FFT spectrum's source channel.
    void capture_spectrum(const InstrumentModel& model, uint32_t frame, uint8_t* out);

    // Roll mode: shifts in the samples that one exchange's worth of time brings and
    // writes single-value records (both rows equal, newest at column 0, 0 = not yet).
    void capture_roll(const InstrumentModel& model, uint32_t frame, uint8_t* ch1, uint8_t* ch2);
    // The scrolling record has reached the left edge of the window since it started.
    bool roll_filled() const { return roll_columns_done_ >= kStoredRowSize; }
    // The next roll record starts from an empty window (a new single sequence).
    void restart_roll() { roll_timebase_ = -1; }

  private:
    double trigger_time(const InstrumentModel& model, uint32_t frame, bool& triggered) const;
    void fill_channel(const InstrumentModel& model, int channel, uint32_t frame, double t_right,
                      uint8_t* record) const;

    uint64_t seed_;
    // Roll state: the scrolling rows and the time they have reached.
    uint8_t roll_[2][kSampleRowSize] = {};
    int roll_timebase_ = -1;
    int64_t roll_columns_done_ = 0;
    double roll_seconds_ = 0.0;
};

// Sample value of `microvolts` for a channel at `position` and `microvolts_per_div`,
// clipped to 1..255.
uint8_t sample_value(double microvolts, int position, int32_t microvolts_per_div);

}  // namespace glintdeck::sim
