/*
 * Reads the text after a :MARKer header into the one field of the command that the header calls
 * for. parse_marker_parameters settles queries and empty text first, then picks the mode, channel
 * or position reader by header. A reader only says whether the text was good; the error code is
 * chosen at the end.
 */
#include "remote/marker_parameters.h"

#include <charconv>
#include <cmath>

namespace glintdeck {

namespace {

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool same_word(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
}

bool parse_mode(std::string_view text, MarkerMode& mode) {
    constexpr std::pair<std::string_view, MarkerMode> kModes[] = {
        {"OFF", MarkerMode::off},     {"MAN", MarkerMode::manual},   {"MANUAL", MarkerMode::manual},
        {"XONL", MarkerMode::x_only}, {"XONLY", MarkerMode::x_only}, {"YONL", MarkerMode::y_only},
        {"YONLY", MarkerMode::y_only}};
    for (const auto& [name, value] : kModes) {
        if (same_word(text, name)) return mode = value, true;
    }
    return false;
}

bool parse_channel(std::string_view text, int& channel) {
    constexpr std::string_view kPrefixes[] = {"CH", "CHAN", "CHANNEL"};
    if (text.empty()) return false;
    const char digit = text.back();
    // The channel is the last character: "CHAN2" splits into "CHAN" and 2. A bare "CHAN" is
    // refused, as no default channel is assumed here.
    if (digit != '1' && digit != '2') return false;
    for (std::string_view prefix : kPrefixes) {
        if (same_word(text.substr(0, text.size() - 1), prefix)) return channel = digit - '0', true;
    }
    return false;
}

// A number with an optional unit ("S", "V") after an optional SI prefix: the SCPI suffixes
// M (milli; MA would be mega, which no position needs), U, N, P and K.
bool parse_position(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars also accepts "inf" and "nan", which are no positions.
    if (ec != std::errc() || !std::isfinite(value)) return false;
    std::string_view suffix(ptr, static_cast<size_t>(end - ptr));
    while (!suffix.empty() && suffix.front() == ' ') suffix.remove_prefix(1);
    // The unit goes first so that only the prefix is left: "-200mV" reads -200, then "mV" becomes
    // "m", giving -0.2. Either unit letter is accepted on either axis.
    if (!suffix.empty() && (upper(suffix.back()) == 'S' || upper(suffix.back()) == 'V'))
        suffix.remove_suffix(1);
    if (suffix.empty()) return true;
    // More than one letter left, as in "MAV", is no known prefix.
    if (suffix.size() != 1) return false;
    constexpr std::pair<char, double> kPrefixes[] = {
        {'K', 1e3}, {'M', 1e-3}, {'U', 1e-6}, {'N', 1e-9}, {'P', 1e-12}};
    for (const auto& [letter, factor] : kPrefixes) {
        if (upper(suffix.front()) == letter) return value *= factor, true;
    }
    return false;
}

}  // namespace

// A refused position may already have written command.number, so the command must be dropped on
// error, as with_parameters does.
ScpiError parse_marker_parameters(ScpiCommand& command, std::string_view text) {
    const bool takes = !command.query;
    if (!takes) return text.empty() ? ScpiError::none : ScpiError::parameter_not_allowed;
    if (text.empty()) return ScpiError::missing_parameter;
    bool good = false;
    switch (command.header) {
        case ScpiHeader::marker_mode:
            good = parse_mode(text, command.marker_mode);
            break;
        case ScpiHeader::marker_x1y1_source:
        case ScpiHeader::marker_x2y2_source:
            good = parse_channel(text, command.marker_channel);
            break;
        default:
            // Only the four cursor positions come here from the parser: the deltas are listed as
            // queries only and are turned away before their parameters are read.
            good = parse_position(text, command.number);
            break;
    }
    return good ? ScpiError::none : ScpiError::illegal_parameter_value;
}

}  // namespace glintdeck
