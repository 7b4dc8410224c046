#include "remote/scpi_parser.h"

#include <array>
#include <charconv>
#include <utility>

#include "remote/marker_parameters.h"

namespace glintdeck {

namespace {

constexpr char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
}

// `word` names the mnemonic `pattern` ("SYSTem"): its upper-case letters (the short form)
// or all of it, in any case.
bool mnemonic_is(std::string_view word, std::string_view pattern) {
    size_t short_length = 0;
    while (short_length < pattern.size() &&
           !(pattern[short_length] >= 'a' && pattern[short_length] <= 'z'))
        ++short_length;
    return equal_ignoring_case(word, pattern.substr(0, short_length)) ||
           equal_ignoring_case(word, pattern);
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

enum Form : uint8_t { command_form = 1, query_form = 2 };

struct HeaderEntry {
    std::array<std::string_view, 3> path;  // mnemonics; unused ones empty
    ScpiHeader header;
    uint8_t forms;
    MeasKind kind = MeasKind::frequency;
};

constexpr HeaderEntry kHeaders[] = {
    {{"*IDN"}, ScpiHeader::identify, query_form},
    {{"*OPC"}, ScpiHeader::operation_complete, command_form | query_form},
    {{"*CLS"}, ScpiHeader::clear_status, command_form},
    {{"*WAI"}, ScpiHeader::wait, command_form},
    {{"*RST"}, ScpiHeader::reset, command_form},
    {{"SYSTem", "ERRor"}, ScpiHeader::system_error, query_form},
    {{"SYSTem", "ERRor", "NEXT"}, ScpiHeader::system_error, query_form},
    {{"SYSTem", "LINK"}, ScpiHeader::system_link, query_form},
    {{"KEY"}, ScpiHeader::key, command_form},
    {{"DISPlay", "DATA"}, ScpiHeader::display_data, query_form},
    {{"WAVeform", "SOURce"}, ScpiHeader::waveform_source, command_form | query_form},
    {{"WAVeform", "FORMat"}, ScpiHeader::waveform_format, command_form | query_form},
    {{"WAVeform", "POINts"}, ScpiHeader::waveform_points, query_form},
    {{"WAVeform", "PREamble"}, ScpiHeader::waveform_preamble, query_form},
    {{"WAVeform", "DATA"}, ScpiHeader::waveform_data, query_form},
    {{"MEASure", "FREQuency"}, ScpiHeader::measure, query_form, MeasKind::frequency},
    {{"MEASure", "PERiod"}, ScpiHeader::measure, query_form, MeasKind::period},
    {{"MEASure", "FTIMe"}, ScpiHeader::measure, query_form, MeasKind::fall_time},
    {{"MEASure", "RTIMe"}, ScpiHeader::measure, query_form, MeasKind::rise_time},
    {{"MEASure", "PWIDth"}, ScpiHeader::measure, query_form, MeasKind::positive_width},
    {{"MEASure", "NWIDth"}, ScpiHeader::measure, query_form, MeasKind::negative_width},
    {{"MEASure", "VRMS"}, ScpiHeader::measure, query_form, MeasKind::rms},
    {{"MEASure", "VPP"}, ScpiHeader::measure, query_form, MeasKind::peak_to_peak},
    {{"MEASure", "VAVerage"}, ScpiHeader::measure, query_form, MeasKind::mean},
    {{"MEASure", "VMAX"}, ScpiHeader::measure, query_form, MeasKind::maximum},
    {{"MEASure", "VMIN"}, ScpiHeader::measure, query_form, MeasKind::minimum},
    {{"EXPort"}, ScpiHeader::export_file, command_form},
    {{"MARKer", "MODE"}, ScpiHeader::marker_mode, command_form | query_form},
    {{"MARKer", "X1Position"}, ScpiHeader::marker_x1, command_form | query_form},
    {{"MARKer", "X2Position"}, ScpiHeader::marker_x2, command_form | query_form},
    {{"MARKer", "Y1Position"}, ScpiHeader::marker_y1, command_form | query_form},
    {{"MARKer", "Y2Position"}, ScpiHeader::marker_y2, command_form | query_form},
    {{"MARKer", "XDELta"}, ScpiHeader::marker_x_delta, query_form},
    {{"MARKer", "YDELta"}, ScpiHeader::marker_y_delta, query_form},
    {{"MARKer", "X1Y1source"}, ScpiHeader::marker_x1y1_source, command_form | query_form},
    {{"MARKer", "X2Y2source"}, ScpiHeader::marker_x2y2_source, command_form | query_form},
};

// Splits a header ("SYST:ERR" without the leading ":" and "?") into at most three
// mnemonics; false for more, or for an empty one ("SYST::ERR").
bool split_mnemonics(std::string_view header, std::array<std::string_view, 3>& words,
                     size_t& count) {
    count = 0;
    while (true) {
        const size_t colon = header.find(':');
        const std::string_view word = header.substr(0, colon);
        if (word.empty() || count == words.size()) return false;
        words[count++] = word;
        if (colon == std::string_view::npos) return true;
        header.remove_prefix(colon + 1);
    }
}

const HeaderEntry* find_header(std::string_view header) {
    std::array<std::string_view, 3> words;
    size_t count = 0;
    if (!split_mnemonics(header, words, count)) return nullptr;
    for (const HeaderEntry& entry : kHeaders) {
        size_t length = 0;
        while (length < entry.path.size() && !entry.path[length].empty()) ++length;
        if (length != count) continue;
        bool match = true;
        for (size_t i = 0; i < count && match; ++i) {
            // Common commands ("*IDN") have no short form: compare them whole.
            match = entry.path[i].front() == '*' ? equal_ignoring_case(words[i], entry.path[i])
                                                 : mnemonic_is(words[i], entry.path[i]);
        }
        if (match) return &entry;
    }
    return nullptr;
}

ScpiCommand failed(ScpiError error) {
    ScpiCommand c;
    c.error = error;
    return c;
}

bool parse_source(std::string_view text, WaveformSource& source) {
    // A numeric suffix belongs to both forms: CH1, CHAN1, CHANNEL1.
    constexpr std::pair<std::string_view, WaveformSource> kNames[] = {
        {"CH1", WaveformSource::ch1},      {"CHAN1", WaveformSource::ch1},
        {"CHANNEL1", WaveformSource::ch1}, {"CH2", WaveformSource::ch2},
        {"CHAN2", WaveformSource::ch2},    {"CHANNEL2", WaveformSource::ch2},
        {"MATH", WaveformSource::math}};
    for (const auto& [name, value] : kNames) {
        if (equal_ignoring_case(text, name)) return source = value, true;
    }
    return false;
}

// A quoted string ('...' or "...", the quote doubled inside) is taken as it stands between
// its quotes; an unquoted word as it is. A doubled quote would need unescaping into a copy,
// which a path never needs: it is refused.
bool parse_path(std::string_view text, std::string_view& path) {
    if (!text.empty() && (text.front() == '"' || text.front() == '\'')) {
        const char quote = text.front();
        if (text.size() < 2 || text.back() != quote) return false;
        path = text.substr(1, text.size() - 2);
        if (path.find(quote) != std::string_view::npos) return false;
    } else {
        if (text.find_first_of(" \t\"'") != std::string_view::npos) return false;
        path = text;
    }
    return !path.empty();
}

// The parameters of `command`, whose header is set, from the text after the header.
ScpiCommand with_parameters(ScpiCommand command, std::string_view text) {
    const auto need = [&](bool present) {
        return present ? ScpiError::none : ScpiError::missing_parameter;
    };
    ScpiError error = ScpiError::none;
    bool takes_parameter = false;
    switch (command.header) {
        case ScpiHeader::key:
            takes_parameter = true;
            if ((error = need(!text.empty())) == ScpiError::none &&
                !parse_key_name(text, command.key_code))
                error = ScpiError::illegal_parameter_value;
            break;
        case ScpiHeader::display_data:
            takes_parameter = true;
            if (text.empty() || mnemonic_is(text, "PNG")) {
                command.image = ImageFormat::png;
            } else if (mnemonic_is(text, "BMP")) {
                command.image = ImageFormat::bmp;
            } else {
                error = ScpiError::illegal_parameter_value;
            }
            break;
        case ScpiHeader::waveform_source:
        case ScpiHeader::measure:
            takes_parameter = !command.query || command.header == ScpiHeader::measure;
            if (!takes_parameter) break;
            if ((error = need(!text.empty())) == ScpiError::none &&
                (!parse_source(text, command.source) ||
                 (command.header == ScpiHeader::measure && command.source == WaveformSource::math)))
                error = ScpiError::illegal_parameter_value;
            break;
        case ScpiHeader::waveform_format:
            takes_parameter = !command.query;
            if (!takes_parameter) break;
            if ((error = need(!text.empty())) != ScpiError::none) break;
            if (mnemonic_is(text, "BYTE")) {
                command.format = WaveformFormat::byte;
            } else if (mnemonic_is(text, "ASCii")) {
                command.format = WaveformFormat::ascii;
            } else {
                error = ScpiError::illegal_parameter_value;
            }
            break;
        case ScpiHeader::export_file:
            takes_parameter = true;
            if ((error = need(!text.empty())) == ScpiError::none && !parse_path(text, command.path))
                error = ScpiError::file_name_error;
            break;
        default:
            if (is_marker_header(command.header)) {
                takes_parameter = true;
                error = parse_marker_parameters(command, text);
            }
            break;
    }
    if (!takes_parameter && !text.empty()) error = ScpiError::parameter_not_allowed;
    return error == ScpiError::none ? command : failed(error);
}

struct KeyName {
    std::string_view name;
    uint8_t code;
};

// The key buttons by their labels without spaces (code order), and the knobs.
constexpr KeyName kKeyNames[] = {
    {"F1", 0},          {"F2", 1},           {"F3", 2},       {"F4", 3},        {"F5", 4},
    {"CH1MENU", 5},     {"MATHMENU", 6},     {"CH2MENU", 7},  {"SETTOZERO", 8}, {"SHIFTGEARS", 9},
    {"SINGLESEQ", 10},  {"AUTOSET", 11},     {"RUNSTOP", 12}, {"TRIGMENU", 13}, {"SETTO50", 14},
    {"DISPLAY", 15},    {"MEASURE", 16},     {"ACQUIRE", 17}, {"PLUS", 18},     {"TRIGFORCE", 19},
    {"SHIFT", 20},      {"WAVEFORM", 21},    {"SETUP", 22},   {"MINUS", 23},    {"TRIGSOURCE", 24},
    {"PLUSREPEAT", 25}, {"MINUSREPEAT", 26},
};

// Knob n (1..7) turns one step clockwise with code 32 n + 17, anticlockwise 32 n + 15.
constexpr std::string_view kKnobNames[] = {"CH1POS",  "CH2POS",  "HPOS",   "LEVEL",
                                           "CH1VDIV", "CH2VDIV", "TIMEDIV"};

}  // namespace

bool parse_key_name(std::string_view text, uint8_t& code) {
    if (!text.empty() && text.front() >= '0' && text.front() <= '9') {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size() || value > 255) return false;
        code = static_cast<uint8_t>(value);
        return true;
    }
    for (const KeyName& key : kKeyNames) {
        if (equal_ignoring_case(text, key.name)) return code = key.code, true;
    }
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view direction = text.substr(colon + 1);
    const bool clockwise = equal_ignoring_case(direction, "CW");
    if (!clockwise && !equal_ignoring_case(direction, "CCW")) return false;
    for (size_t i = 0; i < std::size(kKnobNames); ++i) {
        if (equal_ignoring_case(text.substr(0, colon), kKnobNames[i])) {
            code = static_cast<uint8_t>(32 * (i + 1) + 16 + (clockwise ? 1 : -1));
            return true;
        }
    }
    return false;
}

ScpiCommand parse_scpi_line(std::string_view line) {
    line = trim(line);
    if (line.empty()) return {};
    for (const char c : line) {
        if (static_cast<unsigned char>(c) < 0x20 && !is_blank(c))
            return failed(ScpiError::syntax_error);
    }
    size_t header_end = 0;
    while (header_end < line.size() && !is_blank(line[header_end])) ++header_end;
    std::string_view header = line.substr(0, header_end);
    const std::string_view parameters = trim(line.substr(header_end));
    ScpiCommand command;
    if (header.ends_with('?')) {
        command.query = true;
        header.remove_suffix(1);
    }
    if (header.starts_with(':')) header.remove_prefix(1);
    if (header.find_first_of(";,?\"'") != std::string_view::npos)
        return failed(ScpiError::syntax_error);
    const HeaderEntry* entry = find_header(header);
    if (entry == nullptr) return failed(ScpiError::undefined_header);
    if (!(entry->forms & (command.query ? query_form : command_form)))
        return failed(ScpiError::undefined_header);
    command.header = entry->header;
    command.kind = entry->kind;
    return with_parameters(command, parameters);
}

std::string_view scpi_error_text(ScpiError error) {
    switch (error) {
        case ScpiError::none:
            return "No error";
        case ScpiError::command_error:
            return "Command error";
        case ScpiError::syntax_error:
            return "Syntax error";
        case ScpiError::data_type_error:
            return "Data type error";
        case ScpiError::parameter_not_allowed:
            return "Parameter not allowed";
        case ScpiError::missing_parameter:
            return "Missing parameter";
        case ScpiError::undefined_header:
            return "Undefined header";
        case ScpiError::execution_error:
            return "Execution error";
        case ScpiError::command_protected:
            return "Command protected";
        case ScpiError::settings_conflict:
            return "Settings conflict";
        case ScpiError::illegal_parameter_value:
            return "Illegal parameter value";
        case ScpiError::data_stale:
            return "Data stale";
        case ScpiError::hardware_missing:
            return "Hardware missing";
        case ScpiError::file_name_error:
            return "File name error";
        case ScpiError::queue_overflow:
            return "Queue overflow";
    }
    return "Unknown error";
}

}  // namespace glintdeck
