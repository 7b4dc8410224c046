/*
 * Samples the bench signals into the byte records of live frames, the FFT spectrum and roll mode.
 * A live frame takes its trigger instant from trigger_time, and fill_channel then steps back in
 * time from the right edge, turning each column's two voltages into sample values. Live and
 * spectrum captures change nothing in the object, while capture_roll advances the scrolling rows
 * and their clock, so it has to be called once per exchange. Separate noise streams serve the
 * three: 0 and 1 for live, 2 and 3 for the spectrum, 4 and 5 for roll.
 */
#include "sim/acquisition.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sim/bench_signals.h"
#include "sim/noise.h"
#include "sim/scales.h"

namespace glintdeck::sim {

namespace {

constexpr double kExchangeSeconds = 0.11;  // one request and answer of the link, nominally
constexpr int kPeakSubsamples = 8;
constexpr double kCh1NoiseMicrovolts = 500.0;

const uint8_t* menu_of(const StateRecord& r, int channel) {
    return channel == 0 ? r.ch1_menu : r.ch2_menu;
}
int position_of(const StateRecord& r, int channel) {
    return channel == 0 ? r.ch1_position : r.ch2_position;
}
bool on(const StateRecord& r, int channel) {
    return (channel == 0 ? r.ch1_on : r.ch2_on) != 0;
}

// Averaging is imitated by dividing the noise by the square root of the count; no frames are
// combined. CH1 with the limit on and a count of 16 gets 500 / 2 / 4 = 62.5 microvolts.
double noise_sigma(const InstrumentModel& model, int channel) {
    const StateRecord& r = model.record();
    const bool limited =
        menu_of(r, channel)[1] != 0 || (channel == 0 ? r.ch1_sensitivity : r.ch2_sensitivity) < 200;
    double sigma = channel == 0 ? kCh1NoiseMicrovolts : kCh2NoiseMicrovolts;
    if (limited) sigma /= 2;
    if (model.acquire_kind() == AcquireKind::average) sigma /= std::sqrt(model.average_count());
    return sigma;
}

struct Pair {
    double first;
    double second;
};

// The two values of one column in time order: two successive samples, or in peak detect
// the extremes of the column's span.
Pair column_pair(const InstrumentModel& model, int channel, double t, double dt, Noise& noise,
                 double sigma) {
    const uint8_t* menu = menu_of(model.record(), channel);
    if (model.acquire_kind() != AcquireKind::peak_detect) {
        // Braced initialisers are evaluated left to right, so the earlier sample takes the earlier
        // noise draw and a seed keeps giving the same record.
        return {channel_microvolts(channel, menu, t) + sigma * noise.gaussian(),
                channel_microvolts(channel, menu, t + dt / 2) + sigma * noise.gaussian()};
    }
    double lo = 0, hi = 0;
    int lo_at = 0, hi_at = 0;
    // The subsamples stop short of t + dt, where the next newer column begins.
    for (int k = 0; k < kPeakSubsamples; ++k) {
        const double v = channel_microvolts(channel, menu, t + dt * k / kPeakSubsamples) +
                         sigma * noise.gaussian();
        if (k == 0 || v < lo) lo = v, lo_at = k;
        if (k == 0 || v > hi) hi = v, hi_at = k;
    }
    return lo_at <= hi_at ? Pair{lo, hi} : Pair{hi, lo};
}

}  // namespace

// At position 102 and 100 mV per division, 200 mV is 50 units, which gives 102 - 50 = 52.
uint8_t sample_value(double microvolts, int position, int32_t microvolts_per_div) {
    const double units = microvolts * 25.0 / microvolts_per_div;
    const double value = std::round(position - units);
    // Zero stays free to mean a channel that is off or a roll column not yet reached. Clamping
    // comes before the cast, which is undefined for a double outside the byte's range.
    return static_cast<uint8_t>(std::clamp(value, 1.0, 255.0));
}

// Time of the trigger instant within the first CH1 period. A free-running frame (no
// crossing, or a source without a signal) wanders from frame to frame.
double Acquisition::trigger_time(const InstrumentModel& model, uint32_t frame,
                                 bool& triggered) const {
    const int channel = model.trigger_channel();
    if (channel >= 0) {
        const uint8_t* menu = menu_of(model.record(), channel);
        const int32_t level = model.trig_level_uv(channel);
        const bool rising = model.trigger_rising();
        const auto t = crossing_time(channel, menu, level, rising);
        // The pulse that ends at t began at the previous crossing the other way.
        const auto start = crossing_time(channel, menu, level, !rising);
        if (t && start) {
            const double period = signal_period(channel);
            // Both crossings lie within one period, so the pulse may wrap round its end. For CH1
            // at mid level, a rising t of 1 us less a start near 501 us is negative, and adding
            // the period of about 1000 us gives the true width of about 500 us.
            const double width = std::fmod(*t - *start + period, period);
            if (pulse_width_qualifies(model.record(), width)) {
                triggered = true;
                return *t;
            }
        }
    }
    triggered = false;
    // The start moves on by 0.137 of a CH1 period per frame, offset by the seed: frame 10 with
    // seed 500 gives 1.37 + 0.5, so a fraction of 0.87.
    const double drift = std::fmod(frame * 0.137 + static_cast<double>(seed_ % 1000) / 1000.0, 1.0);
    return drift * signal_period(0);
}

void Acquisition::fill_channel(const InstrumentModel& model, int channel, uint32_t frame,
                               double t_right, uint8_t* record) const {
    const StateRecord& r = model.record();
    if (!on(r, channel)) {
        std::memset(record, 0, kSampleRecordSize);
        return;
    }
    const double dt = interval_seconds(r.timebase);
    const double sigma = noise_sigma(model, channel);
    const int32_t per_div = microvolts_of(model.scale(channel));
    // Each channel has its own generator, so switching one off does not shift the other's noise.
    Noise noise(seed_, frame, channel);
    for (int i = 0; i < kSampleRowSize; ++i) {
        const Pair p = column_pair(model, channel, t_right - i * dt, dt, noise, sigma);
        record[i] = sample_value(p.first, position_of(r, channel), per_div);
        record[kSampleRowSize + i] = sample_value(p.second, position_of(r, channel), per_div);
    }
}

Capture Acquisition::capture_live(const InstrumentModel& model, uint32_t frame, bool forced,
                                  uint8_t* ch1, uint8_t* ch2) {
    bool triggered = false;
    const double t0 = trigger_time(model, frame, triggered);
    // Normal sweep and an armed single sequence wait for a real trigger; auto sweep
    // free-runs without one.
    const bool wait = model.normal_sweep() || model.single_armed();
    // This must come before any fill, since the caller relies on untouched records when nothing is
    // captured.
    if (!triggered && !forced && wait) return Capture::none;
    const double dt = interval_seconds(model.record().timebase);
    const double hpos_seconds = static_cast<double>(model.hpos_tenth_ns()) * 1e-10;
    // Column i lies i * dt before t_right, so column 125 falls on t0 at position 0. A position of
    // 10 * dt puts the trigger on column 135, further left.
    const double t_right = t0 + kTriggerColumn * dt + hpos_seconds;
    fill_channel(model, 0, frame, t_right, ch1);
    fill_channel(model, 1, frame, t_right, ch2);
    return triggered ? Capture::triggered : Capture::untriggered;
}

void Acquisition::capture_spectrum(const InstrumentModel& model, uint32_t frame, uint8_t* out) {
    const StateRecord& r = model.record();
    const int channel = r.math_mode == 4 ? 1 : 0;
    bool triggered = false;
    const double t0 = trigger_time(model, frame, triggered);
    const double dt = interval_seconds(r.timebase);
    const double sigma = noise_sigma(model, channel);
    Noise noise(seed_, frame, 2 + channel);
    for (int n = 0; n < kSpectrumInputSize; ++n) {
        // Unlike the records, time runs forward with the index here, and the trigger instant sits
        // at n = 512.
        const double t = t0 + (n - kSpectrumInputSize / 2) * dt;
        const double v =
            channel_microvolts(channel, menu_of(r, channel), t) + sigma * noise.gaussian();
        out[n] = sample_value(v, 128, microvolts_of(model.scale(channel)));
    }
}

void Acquisition::capture_roll(const InstrumentModel& model, uint32_t frame, uint8_t* ch1,
                               uint8_t* ch2) {
    const StateRecord& r = model.record();
    // restart_roll sets the stored timebase to -1, which matches no real one, so it takes this
    // branch too.
    if (roll_timebase_ != r.timebase) {
        std::memset(roll_, 0, sizeof roll_);
        roll_timebase_ = r.timebase;
        roll_columns_done_ = 0;
        roll_seconds_ = 0.0;
    }
    const double dt = interval_seconds(r.timebase);
    roll_seconds_ += kExchangeSeconds;
    // Flooring the running total carries part columns over: with dt = 0.04 s, successive calls
    // reach columns 2, 5 and 8.
    const int64_t reached = static_cast<int64_t>(std::floor(roll_seconds_ / dt));
    const int fresh =
        static_cast<int>(std::min<int64_t>(reached - roll_columns_done_, kSampleRowSize));
    for (int c = 0; c < 2; ++c) {
        uint8_t* row = roll_[c];
        // The rows hold finished sample values, so a change of scale or position affects only the
        // fresh columns. The cap on fresh keeps this size from going negative.
        std::memmove(row + fresh, row, static_cast<size_t>(kSampleRowSize - fresh));
        Noise noise(seed_, frame, 4 + c);
        const double sigma = noise_sigma(model, c);
        for (int i = 0; i < fresh; ++i) {
            const double t = static_cast<double>(reached - i) * dt;
            const double v = channel_microvolts(c, menu_of(r, c), t) + sigma * noise.gaussian();
            row[i] =
                on(r, c) ? sample_value(v, position_of(r, c), microvolts_of(model.scale(c))) : 0;
        }
    }
    roll_columns_done_ = reached;
    uint8_t* out[2] = {ch1, ch2};
    for (int c = 0; c < 2; ++c) {
        std::memcpy(out[c], roll_[c], kSampleRowSize);
        std::memcpy(out[c] + kSampleRowSize, roll_[c], kSampleRowSize);
    }
}

}  // namespace glintdeck::sim
