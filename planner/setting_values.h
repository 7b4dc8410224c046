#pragma once
// What the state record says each setting is, in SI units or as the option numbers of
// planner/setting.h, and the instrument's own fixed facts the planner needs before it
// presses anything: the keys of its pages and the ends of its knobs' travel.

#include <optional>

#include "link/state_record.h"
#include "planner/setting.h"

namespace glintdeck {

// nullopt where the record holds a value the instrument's readouts do not show either
// (a volts-per-division range or a timebase outside the tables).
std::optional<double> setting_value(const StateRecord& state, Setting setting, int channel);

// The sample value that lies on the screen's centre row.
inline constexpr int kCentreSampleValue = 127;
// Volts of one sample unit of a channel (a 25th of a division); nullopt as above.
std::optional<double> volts_per_unit(const StateRecord& state, int channel);
// Seconds of one sample column at the record's timebase.
std::optional<double> seconds_per_column(const StateRecord& state);

// Running: not stopped and no single sequence waiting (the grid label).
bool is_stopped(const StateRecord& state);
bool single_armed(const StateRecord& state);

}  // namespace glintdeck
