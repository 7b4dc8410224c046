/*
 * Models the two probe signals as pure functions of time and finds their trigger crossings
 * analytically. channel_microvolts applies coupling first and inversion second, and crossing_time
 * undoes them in reverse before solving on the raw waveform, so a change to one has to be mirrored
 * in the other.
 */
#include "sim/bench_signals.h"

#include <cmath>
#include <numbers>

namespace glintdeck::sim {

namespace {

// Half the high level is exact for the square wave, because its equal rising and falling ramps
// cancel out.
double raw_mean(int channel) {
    return channel == 0 ? kCh1HighMicrovolts / 2 : 0.0;
}

double square_microvolts(double t) {
    const double period = 1.0 / kCh1Frequency;
    // Flooring keeps the phase in 0 to one period for negative times too, where fmod would return
    // a negative phase.
    const double phase = t - std::floor(t / period) * period;
    const double half = period / 2;
    if (phase < kCh1EdgeSeconds) return kCh1HighMicrovolts * phase / kCh1EdgeSeconds;
    if (phase < half) return kCh1HighMicrovolts;
    if (phase < half + kCh1EdgeSeconds) {
        return kCh1HighMicrovolts * (1.0 - (phase - half) / kCh1EdgeSeconds);
    }
    return 0.0;
}

double raw_microvolts(int channel, double t) {
    if (channel == 0) return square_microvolts(t);
    return kCh2AmplitudeMicrovolts * std::sin(2 * std::numbers::pi * kCh2Frequency * t);
}

double wrap(double t, double period) {
    return t - std::floor(t / period) * period;
}

// Crossing of the uncoupled, uninverted signal.
std::optional<double> raw_crossing(int channel, double level, bool rising) {
    const double period = signal_period(channel);
    if (channel == 0) {
        if (level <= 0.0 || level >= kCh1HighMicrovolts) return std::nullopt;
        const double along = kCh1EdgeSeconds * level / kCh1HighMicrovolts;
        // The falling ramp meets a level later the lower it is: at 50 mV the crossings are 0.5 us
        // into the rise and 1.5 us into the fall.
        return rising ? along : period / 2 + kCh1EdgeSeconds - along;
    }
    const double a = kCh2AmplitudeMicrovolts;
    if (level <= -a || level >= a) return std::nullopt;
    const double angle = std::asin(level / a);
    const double omega = 2 * std::numbers::pi * kCh2Frequency;
    // A negative level gives a negative rising angle, which wrap moves into the period.
    return wrap((rising ? angle : std::numbers::pi - angle) / omega, period);
}

}  // namespace

double signal_period(int channel) {
    return channel == 0 ? 1.0 / kCh1Frequency : 1.0 / kCh2Frequency;
}

double channel_microvolts(int channel, const uint8_t* menu, double t) {
    if (menu[0] == kCouplingGround) return 0.0;
    double v = raw_microvolts(channel, t);
    if (menu[0] == kCouplingAc) v -= raw_mean(channel);
    return menu[4] != 0 ? -v : v;
}

double channel_mid_microvolts(int channel, const uint8_t* menu) {
    if (menu[0] == kCouplingGround) return 0.0;
    const double mid = menu[0] == kCouplingAc ? 0.0 : raw_mean(channel);
    return menu[4] != 0 ? -mid : mid;
}

std::optional<double> crossing_time(int channel, const uint8_t* menu, double level_uv,
                                    bool rising) {
    if (menu[0] == kCouplingGround) return std::nullopt;
    // Undo inversion and coupling: an inverted signal rises where the plain one falls.
    double level = menu[4] != 0 ? -level_uv : level_uv;
    const bool raw_rising = menu[4] != 0 ? !rising : rising;
    // For AC-coupled, inverted CH1, a level of 50 mV becomes -50 mV and then, with the 100 mV mean
    // added, 50 mV on the raw wave.
    if (menu[0] == kCouplingAc) level += raw_mean(channel);
    return raw_crossing(channel, level, raw_rising);
}

}  // namespace glintdeck::sim
