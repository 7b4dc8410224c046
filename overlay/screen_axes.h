#pragma once
// Where seconds and volts lie on the instrument's 320 x 234 screen under a state record:
// record column i is drawn at x = 263 - i, sample value v on row v - 9, the grid spans
// columns 0..247 and values 28..226. Positions are continuous (a cursor between two
// columns, a reference sample taken at another timebase); the export module's scales
// (export/waveform_scales.h) give the seconds of a column and the volts of a value.

#include <cstdint>

#include "link/state_record.h"

namespace glintdeck {

// The waveform window of the screen, in instrument pixels (inclusive).
inline constexpr int kGridLeft = 16;
inline constexpr int kGridRight = 263;
inline constexpr int kGridTop = 19;
inline constexpr int kGridBottom = 217;
inline constexpr int kLastGridColumn = 247;

struct TimeAxis {
    bool known = false;     // false for a timebase the export does not know
    bool roll = false;      // column 0 is the newest sample, at time 0
    double interval_s = 0;  // seconds between columns
    double position_s = 0;  // time of the centre column (triggered timebases)
};

struct VoltAxis {
    bool known = false;  // false for a range or probe the export does not know
    double step_v = 0;   // volts of one sample unit (a 25th of a division)
    double zero = 0;     // the sample value of 0 V
};

TimeAxis time_axis(const StateRecord& state);
VoltAxis volt_axis(const StateRecord& state, int channel);

// Continuous record column of time `t` and back.
double column_of_time(const TimeAxis& axis, double t);
double time_of_column(const TimeAxis& axis, double column);
// Continuous sample value of `volts` and back.
double value_of_volts(const VoltAxis& axis, double volts);
double volts_of_value(const VoltAxis& axis, double value);

constexpr double x_of_column(double column) {
    return kGridRight - column;
}
constexpr double column_of_x(double x) {
    return kGridRight - x;
}
constexpr double row_of_value(double value) {
    return value - 9;
}
constexpr double value_of_row(double row) {
    return row + 9;
}

}  // namespace glintdeck
