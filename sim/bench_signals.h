#pragma once
// The signals on the simulated probes: CH1 a 1 kHz square wave from 0 to 200 mV with
// 2 us edges (a probe-compensation output), CH2 a 2.5 kHz sine of 150 mV amplitude. The
// channel's menu bytes apply the front end: coupling and inversion.
// Noise is added by the acquisition, not here, so that triggering stays exact.
//
// Like real generators, neither runs exactly at its nominal frequency: a sample clock that
// divides the period exactly would freeze slow timebases and roll mode on one phase of
// the wave, where a real instrument shows the slow alias of an unsynchronised signal.

#include <cstdint>
#include <optional>

namespace glintdeck::sim {

// Coupling by the channel's menu byte 0, in the order the channel page names the options.
inline constexpr uint8_t kCouplingAc = 0;
inline constexpr uint8_t kCouplingDc = 1;
inline constexpr uint8_t kCouplingGround = 2;

inline constexpr double kCh1Frequency = 1000.3;
inline constexpr double kCh1HighMicrovolts = 200'000.0;
inline constexpr double kCh1EdgeSeconds = 2e-6;
inline constexpr double kCh2Frequency = 2500.7;
inline constexpr double kCh2AmplitudeMicrovolts = 150'000.0;
inline constexpr double kCh2NoiseMicrovolts = 2'000.0;  // rms, halved by the bandwidth limit

double signal_period(int channel);

// The voltage the front end sees at time t (seconds), in microvolts.
double channel_microvolts(int channel, const uint8_t* menu, double t);

// The middle of the channel's swing after coupling and inversion.
double channel_mid_microvolts(int channel, const uint8_t* menu);

// The time within one period at which the signal crosses `level` in the given direction,
// or nothing when it never does (level outside the swing, ground coupling).
std::optional<double> crossing_time(int channel, const uint8_t* menu, double level_uv, bool rising);

}  // namespace glintdeck::sim
