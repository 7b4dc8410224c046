#pragma once
// The instrument settings a client can read and set by value, and the actions it can ask
// for, as the path planner and the SCPI server name them.

#include <cstdint>

namespace glintdeck {

enum class Setting : uint8_t {
    channel_scale,      // volts per division
    channel_range,      // volts over the 8 divisions
    channel_offset,     // volts at the screen's centre
    channel_coupling,   // option: 0 AC, 1 DC, 2 ground
    channel_probe,      // factor 1, 10, 100, 1000
    channel_display,    // 0 off, 1 on
    channel_bwlimit,    // 0 full bandwidth, 1 limited
    channel_invert,     // 0, 1
    timebase_scale,     // seconds per division
    timebase_range,     // seconds over the 10 divisions
    timebase_position,  // seconds from the trigger point to the screen's centre
    timebase_mode,      // 0 main, 1 roll, 2 XY
    trigger_mode,       // trigger type: 0 edge, 1 pulse width, 2 video
    trigger_source,     // 0 CH1, 1 CH2, 2 EXT, 3 EXT/5, 4 AC line
    trigger_level,      // volts on the trigger channel
    trigger_slope,      // 0 rising, 1 falling
    trigger_sweep,      // 0 auto, 1 normal
    acquire_type,       // 0 sample, 1 peak detect, 2 average
    channel_fine,       // the channel page's Fine item (the knob's steps): 0, 1; paths only
};

enum class Action : uint8_t { run, stop, single, autoscale, digitize };

inline constexpr uint8_t kTimebaseModeMain = 0, kTimebaseModeRoll = 1, kTimebaseModeXy = 2;
inline constexpr uint8_t kAcquireSample = 0, kAcquirePeak = 1, kAcquireAverage = 2;

// One setting of one channel (1 or 2; 0 for settings of no channel) and its wanted value,
// in SI units or as the option number above.
struct Goal {
    Setting setting = Setting::channel_scale;
    uint8_t channel = 0;
    double value = 0;
};

}  // namespace glintdeck
