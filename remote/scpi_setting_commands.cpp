// The settings by value, as the common scope command family names them: channels,
// timebase, trigger, acquisition, the run state and the whole setup.
#include "planner/setting.h"
#include "remote/scpi_commands.h"

namespace glintdeck {

namespace {

// Rows with this mask can be both written and asked; the remaining rows carry a single flag.
constexpr uint8_t both = command_form | query_form;

// The byte ends up in a command's detail, which append_setting_reply and setting_goal cast back to
// Setting, so the enumerators must stay within 0..255.
constexpr uint8_t id(Setting s) {
    return static_cast<uint8_t>(s);
}
// Action ids share that byte with the Setting ids, so the number alone is ambiguous: the row's
// header, `set` or `act`, tells which enum it belongs to.
constexpr uint8_t id(Action a) {
    return static_cast<uint8_t>(a);
}

constexpr ScpiHeader set = ScpiHeader::setting;
constexpr ScpiHeader act = ScpiHeader::action;

// Two paths may carry one id: TRIGger:LEVel and TRIGger:EDGE:LEVel both name trigger_level and so
// behave alike. Rows with a header of their own leave the id out. A new `set` row is read and
// written as a plain number by the default branches of setting_goal and append_setting_reply; a
// setting with words needs a case in both.
constexpr HeaderEntry kSettingCommands[] = {
    {{"CHANnel#"}, ScpiHeader::channel_setup, query_form},
    {{"CHANnel#", "SCALe"}, set, both, id(Setting::channel_scale)},
    {{"CHANnel#", "RANGe"}, set, both, id(Setting::channel_range)},
    {{"CHANnel#", "OFFSet"}, set, both, id(Setting::channel_offset)},
    {{"CHANnel#", "COUPling"}, set, both, id(Setting::channel_coupling)},
    {{"CHANnel#", "PROBe"}, set, both, id(Setting::channel_probe)},
    {{"CHANnel#", "DISPlay"}, set, both, id(Setting::channel_display)},
    {{"CHANnel#", "BWLimit"}, set, both, id(Setting::channel_bwlimit)},
    {{"CHANnel#", "INVert"}, set, both, id(Setting::channel_invert)},
    {{"CHANnel#", "LABel"}, ScpiHeader::channel_label, both},
    {{"CHANnel#", "UNITs"}, ScpiHeader::channel_units, both},
    {{"TIMebase"}, ScpiHeader::timebase_setup, query_form},
    {{"TIMebase", "SCALe"}, set, both, id(Setting::timebase_scale)},
    {{"TIMebase", "RANGe"}, set, both, id(Setting::timebase_range)},
    {{"TIMebase", "POSition"}, set, both, id(Setting::timebase_position)},
    {{"TIMebase", "MODE"}, set, both, id(Setting::timebase_mode)},
    {{"TIMebase", "REFerence"}, ScpiHeader::timebase_reference, both},
    {{"TRIGger", "MODE"}, set, both, id(Setting::trigger_mode)},
    {{"TRIGger", "SOURce"}, set, both, id(Setting::trigger_source)},
    {{"TRIGger", "EDGE", "SOURce"}, set, both, id(Setting::trigger_source)},
    {{"TRIGger", "LEVel"}, set, both, id(Setting::trigger_level)},
    {{"TRIGger", "EDGE", "LEVel"}, set, both, id(Setting::trigger_level)},
    {{"TRIGger", "SLOPe"}, set, both, id(Setting::trigger_slope)},
    {{"TRIGger", "EDGE", "SLOPe"}, set, both, id(Setting::trigger_slope)},
    {{"TRIGger", "SWEep"}, set, both, id(Setting::trigger_sweep)},
    {{"ACQuire", "TYPE"}, set, both, id(Setting::acquire_type)},
    {{"ACQuire", "MODE"}, ScpiHeader::acquire_mode, both},
    {{"RUN"}, act, command_form, id(Action::run)},
    {{"STOP"}, act, command_form, id(Action::stop)},
    {{"SINGle"}, act, command_form, id(Action::single)},
    {{"AUToscale"}, act, command_form, id(Action::autoscale)},
    {{"DIGitize"}, act, command_form, id(Action::digitize)},
    {{"RSTate"}, ScpiHeader::run_state, query_form},
    {{"OPERegister", "CONDition"}, ScpiHeader::operation_condition, query_form},
    {{"SYSTem", "SETup"}, ScpiHeader::system_setup, both},
    {{"SYSTem", "PRESet"}, ScpiHeader::system_preset, command_form},
};

}  // namespace

// The span refers to a constant array with static storage, so callers may keep it for the whole
// run.
std::span<const HeaderEntry> setting_commands() {
    return kSettingCommands;
}

}  // namespace glintdeck
