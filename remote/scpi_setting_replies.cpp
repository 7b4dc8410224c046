/*
 * Translates setting values to reply text and command arguments back to values. For a query,
 * append_setting_reply fetches the number from the state record and writes it as a name, a flag or
 * a decimal number; for a command, setting_goal parses the argument into a Goal. Both choose the
 * conversion by the Setting in the command's detail, so the words accepted in one direction and
 * the name tables of the other must agree on their numbers. check_fixed_setting only judges an
 * argument and produces no goal. Nothing is kept between calls.
 */
#include "remote/scpi_setting_replies.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "planner/setting_values.h"

namespace glintdeck {

namespace {

bool word_is(std::string_view word, std::string_view pattern) {
    return scpi_mnemonic_is(word, pattern);
}

// Several words may share a value: GND and GROund both give coupling 2.
struct Word {
    std::string_view pattern;
    int value;  // -1: a value of the family that no key sets
};

// The option of `text` among `words`; none when unknown.
ScpiError option_of(std::string_view text, std::initializer_list<Word> words, double& value) {
    for (const Word& w : words) {
        if (!word_is(text, w.pattern)) continue;
        // A known word that no key sets ends the search here with `value` untouched, which keeps
        // WINDow (a conflict) apart from a misspelt mode (an illegal value).
        if (w.value < 0) return ScpiError::settings_conflict;
        value = w.value;
        return ScpiError::none;
    }
    return ScpiError::illegal_parameter_value;
}

ScpiError number_of(std::string_view text, double& value) {
    // std::from_chars takes no leading plus sign, so "+0.5" has to lose it first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "5V" fails at the V, and the finite test turns away "inf"
    // and "nan", which from_chars accepts. `value` may already be overwritten by then, so it
    // counts only when the result is none.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return ScpiError::data_type_error;
    return ScpiError::none;
}

ScpiError boolean_of(std::string_view text, double& value) {
    if (option_of(text, {{"ON", 1}, {"OFF", 0}}, value) == ScpiError::none) return ScpiError::none;
    if (number_of(text, value) != ScpiError::none) return ScpiError::data_type_error;
    // The number is rounded before the test: 0.4 becomes 0 and means off, 0.5 becomes 1 and means
    // on, and -1 is on as well.
    value = std::lround(value) != 0 ? 1 : 0;
    return ScpiError::none;
}

// In these five tables the position is the setting's value and must match the numbers in
// setting_goal: "GND" is at index 2, and the word GND parses to 2. Reordering one side alone would
// make replies contradict commands.
constexpr std::string_view kCoupling[] = {"AC", "DC", "GND"};
constexpr std::string_view kTimebaseModes[] = {"MAIN", "ROLL", "XY"};
constexpr std::string_view kTriggerModes[] = {"EDGE", "GLIT", "TV"};
constexpr std::string_view kTriggerSources[] = {"CHAN1", "CHAN2", "EXT", "EXT5", "LINE"};
constexpr std::string_view kAcquireTypes[] = {"NORM", "PEAK", "AVER"};

// N comes from the array itself, so the bound follows when a name is added. A value outside the
// table, such as 3 for a coupling, returns false and leaves `out` as it was.
template <size_t N>
bool append_name(std::string& out, const std::string_view (&names)[N], double value) {
    const auto i = static_cast<size_t>(value);
    if (value < 0 || i >= N) return false;
    out.append(names[i]);
    return true;
}

}  // namespace

void append_nr3(std::string& out, double value) {
    char text[32];
    // The longest finite result has 14 characters, as in "-1.797693E+308", so the text is never
    // cut and `n` is its true length.
    const int n = std::snprintf(text, sizeof text, "%+.6E", value);
    out.append(text, static_cast<size_t>(n));
}

bool append_setting_reply(const ScpiCommand& c, const StateRecord& state, std::string& out) {
    const auto setting = static_cast<Setting>(c.detail);
    const auto value = setting_value(state, setting, c.channel);
    if (!value) return false;
    switch (setting) {
        case Setting::channel_coupling:
            return append_name(out, kCoupling, *value);
        case Setting::timebase_mode:
            return append_name(out, kTimebaseModes, *value);
        case Setting::trigger_mode:
            return append_name(out, kTriggerModes, *value);
        case Setting::trigger_source:
            return append_name(out, kTriggerSources, *value);
        case Setting::acquire_type:
            return append_name(out, kAcquireTypes, *value);
        case Setting::trigger_slope:
            out.append(*value != 0 ? "NEG" : "POS");
            return true;
        case Setting::trigger_sweep:
            out.append(*value != 0 ? "NORM" : "AUTO");
            return true;
        // Flags go out as a single digit, not in the signed exponent form of the numbers below.
        case Setting::channel_display:
        case Setting::channel_bwlimit:
        case Setting::channel_invert:
            out.push_back(*value != 0 ? '1' : '0');
            return true;
        default:
            append_nr3(out, *value);
            return true;
    }
}

ScpiError setting_goal(const ScpiCommand& c, Goal& goal) {
    const auto setting = static_cast<Setting>(c.detail);
    // Setting and channel are filled in before the argument is parsed, and `v` refers straight
    // into the goal, so after an error the goal is partly set and must not be used.
    goal = {setting, c.channel, 0};
    const std::string_view text = c.argument;
    double& v = goal.value;
    switch (setting) {
        case Setting::channel_coupling:
            return option_of(text, {{"AC", 0}, {"DC", 1}, {"GND", 2}, {"GROund", 2}}, v);
        case Setting::channel_display:
        case Setting::channel_bwlimit:
        case Setting::channel_invert:
            return boolean_of(text, v);
        case Setting::timebase_mode:
            return option_of(text, {{"MAIN", 0}, {"ROLL", 1}, {"XY", 2}, {"WINDow", -1}}, v);
        case Setting::trigger_mode:
            return option_of(text,
                             {{"EDGE", 0},
                              {"GLITch", 1},
                              {"TV", 2},
                              {"PATTern", -1},
                              {"OR", -1},
                              {"RUNT", -1},
                              {"SHOLd", -1},
                              {"TRANsition", -1},
                              {"SBUS1", -1}},
                             v);
        case Setting::trigger_source:
            return option_of(text,
                             {{"CHANnel1", 0},
                              {"CH1", 0},
                              {"CHANnel2", 1},
                              {"CH2", 1},
                              {"EXTernal", 2},
                              {"EXT5", 3},
                              {"LINE", 4},
                              {"WGEN", -1}},
                             v);
        case Setting::trigger_slope:
            return option_of(
                text, {{"POSitive", 0}, {"NEGative", 1}, {"EITHer", -1}, {"ALTernate", -1}}, v);
        case Setting::trigger_sweep:
            return option_of(text, {{"AUTO", 0}, {"NORMal", 1}}, v);
        case Setting::acquire_type:
            return option_of(text,
                             {{"NORMal", 0}, {"PEAK", 1}, {"AVERage", 2}, {"HRESolution", -1}}, v);
        // The remaining settings take a plain number; its range is not checked here.
        default:
            return number_of(text, v);
    }
}

ScpiError check_fixed_setting(const ScpiCommand& c) {
    // Only the returned code matters and `v` is dropped: CENTer gives none, LEFT a settings
    // conflict, an unknown word an illegal value.
    double v = 0;
    switch (c.header) {
        case ScpiHeader::timebase_reference:
            return option_of(c.argument, {{"CENTer", 0}, {"LEFT", -1}, {"RIGHt", -1}}, v);
        case ScpiHeader::acquire_mode:
            return option_of(c.argument, {{"RTIMe", 0}, {"SEGMented", -1}}, v);
        case ScpiHeader::channel_units:
            return option_of(c.argument, {{"VOLT", 0}, {"AMPere", -1}}, v);
        default:
            // The labels are the instrument's own: "CH1" and "CH2".
            return ScpiError::settings_conflict;
    }
}

}  // namespace glintdeck
