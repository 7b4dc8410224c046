#pragma once
// The settings as the common scope command family reads and writes them: replies in SI
// units ("+5.000000E-01") or the family's mnemonics ("DC", "MAIN"), and the parameters of
// a setting command turned into the planner's goal.

#include <string>
#include <string_view>

#include "link/state_record.h"
#include "planner/setting.h"
#include "remote/scpi_parser.h"

namespace glintdeck {

// Appends the reply of a query among the setting headers (no line end); false when the
// record holds a value the instrument's readouts do not show either.
bool append_setting_reply(const ScpiCommand& command, const StateRecord& state, std::string& out);

// The goal of a :CHANnel/:TIMebase/:TRIGger/:ACQuire setting command. Returns none, an
// unknown word (illegal_parameter_value), a bad number (data_type_error), or a value
// the family knows but no key of the instrument sets (settings_conflict).
ScpiError setting_goal(const ScpiCommand& command, Goal& goal);

// The headers that name a fixed property of the instrument (the reference point, the
// acquisition mode, the channel's unit and label): none when the value given is the one
// it has, settings_conflict for another that the family knows.
ScpiError check_fixed_setting(const ScpiCommand& command);

// A number as the family writes it: "+5.000000E-01".
void append_nr3(std::string& out, double value);

}  // namespace glintdeck
