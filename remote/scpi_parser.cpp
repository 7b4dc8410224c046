/*
 * Turns a line of SCPI text into commands. next_program_unit cuts off one unit at a time;
 * parse_scpi_unit splits it into header and parameters, completes the header from the path the
 * unit before it left, looks it up in the command tables and has with_parameters read the rest.
 * Units of a line must therefore be parsed in order with the same HeaderPath. Nothing is carried
 * out here, and a unit that fails yields a command holding only its error.
 */
#include "remote/scpi_parser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <span>
#include <utility>

#include "planner/setting.h"
#include "remote/marker_parameters.h"
#include "remote/scpi_commands.h"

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
    // The short form ends at the first lower-case letter: "SYSTem" gives 4, so SYST and SYSTEM
    // match while SYSTE does not.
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

// `word` names the mnemonic `pattern`, which may end in '#' for a numeric suffix: the
// suffix (1 or 2, none meaning 1) goes to `suffix`.
bool mnemonic_matches(std::string_view word, std::string_view pattern, uint8_t& suffix) {
    if (pattern.front() == '*') return equal_ignoring_case(word, pattern);
    if (!pattern.ends_with('#')) return mnemonic_is(word, pattern);
    size_t digits = 0;
    // Counts the digits at the end of the word, so that "CHANNEL2" is compared as "CHANNEL" with
    // the suffix 2.
    while (digits < word.size() && word[word.size() - 1 - digits] >= '0' &&
           word[word.size() - 1 - digits] <= '9')
        ++digits;
    const std::string_view number = word.substr(word.size() - digits);
    // One digit at most, which also refuses "01". The last test compares text, which for a single
    // digit is the same as comparing numbers; an empty suffix passes all three.
    if (number.size() > 1 || number == "0" || number > "2") return false;
    suffix = number.empty() ? 1 : static_cast<uint8_t>(number.front() - '0');
    return mnemonic_is(word.substr(0, word.size() - digits), pattern.substr(0, pattern.size() - 1));
}

using Mnemonics = std::array<std::string_view, kMaxMnemonics>;

// Splits a header ("SYST:ERR" without the leading ":" and "?") into mnemonics after the
// `count` already in `words`; false for too many, or for an empty one ("SYST::ERR").
bool split_mnemonics(std::string_view header, Mnemonics& words, size_t& count) {
    while (true) {
        const size_t colon = header.find(':');
        const std::string_view word = header.substr(0, colon);
        // An empty word also comes from a trailing colon ("SYST:") or an empty header. The count
        // is checked before the store, so a header that is too long never writes past the array.
        if (word.empty() || count == words.size()) return false;
        words[count++] = word;
        if (colon == std::string_view::npos) return true;
        header.remove_prefix(colon + 1);
    }
}

const HeaderEntry* find_header(const Mnemonics& words, size_t count, uint8_t& suffix) {
    for (const std::span<const HeaderEntry> table : command_tables()) {
        for (const HeaderEntry& entry : table) {
            size_t length = 0;
            while (length < entry.path.size() && !entry.path[length].empty()) ++length;
            // Lengths must be equal: the beginning of a longer header is no match, nor is a header
            // with a mnemonic too many.
            if (length != count) continue;
            bool match = true;
            for (size_t i = 0; i < count && match; ++i)
                match = mnemonic_matches(words[i], entry.path[i], suffix);
            // The first match wins, so the order of the tables decides between entries that accept
            // the same words.
            if (match) return &entry;
        }
    }
    return nullptr;
}

// Starts from a fresh command, so that no half-read parameter leaves the parser along with an
// error.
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
        // A lone quote would be its own first and last character; the size test refuses it.
        if (text.size() < 2 || text.back() != quote) return false;
        path = text.substr(1, text.size() - 2);
        // Only the enclosing kind of quote is refused inside; the other kind may be part of the
        // path.
        if (path.find(quote) != std::string_view::npos) return false;
    } else {
        if (text.find_first_of(" \t\"'") != std::string_view::npos) return false;
        path = text;
    }
    // Refuses empty quotes too. The path is a view into the caller's text, which must outlive its
    // use.
    return !path.empty();
}

// A trailing ",OVERwrite" (any case, short form "OVER"), which lets :EXPort replace a file:
// removed from `text`, true when it was there.
bool take_overwrite(std::string_view& text) {
    // Searching from the end leaves commas in the path alone: in "a,b.csv" the last part is not
    // OVERwrite, so the text stays whole.
    const size_t comma = text.rfind(',');
    if (comma == std::string_view::npos || !mnemonic_is(trim(text.substr(comma + 1)), "OVERwrite"))
        return false;
    text = trim(text.substr(0, comma));
    return true;
}

// ":DISPlay:DATA? [PNG|BMP][, COLor|GRAYscale]": the format and the palette, both
// optional.
bool parse_image_options(std::string_view text, ScpiCommand& command) {
    const size_t comma = text.find(',');
    const std::string_view format = trim(text.substr(0, comma));
    const std::string_view palette =
        comma == std::string_view::npos ? std::string_view() : trim(text.substr(comma + 1));
    // A comma promises a palette, so "PNG," is refused, while ", GRAY" is accepted and means PNG
    // in grey.
    if (comma != std::string_view::npos && palette.empty()) return false;
    if (format.empty() || mnemonic_is(format, "PNG")) {
        command.image = ImageFormat::png;
    } else if (mnemonic_is(format, "BMP")) {
        command.image = ImageFormat::bmp;
    } else {
        return false;
    }
    // A second comma would still be in the palette text and match none of these names.
    if (palette.empty() || mnemonic_is(palette, "COLor") || mnemonic_is(palette, "COLour")) {
        command.palette = ImagePalette::colour;
    } else if (mnemonic_is(palette, "GRAYscale") || mnemonic_is(palette, "GREYscale")) {
        command.palette = ImagePalette::grey;
    } else {
        return false;
    }
    return true;
}

// The parameters of `command`, whose header is set, from the text after the header.
ScpiCommand with_parameters(ScpiCommand command, std::string_view text) {
    const auto need = [&](bool present) {
        return present ? ScpiError::none : ScpiError::missing_parameter;
    };
    ScpiError error = ScpiError::none;
    bool takes_parameter = false;
    // Each case says whether its header takes a parameter and reads it if so. Those that leave
    // takes_parameter false share the check after the switch, which refuses any text.
    switch (command.header) {
        case ScpiHeader::key:
            takes_parameter = true;
            // The presence test comes first and short-circuits, so empty text stays a missing
            // parameter and is not turned into an illegal value.
            if ((error = need(!text.empty())) == ScpiError::none &&
                !parse_key_name(text, command.key_code))
                error = ScpiError::illegal_parameter_value;
            break;
        case ScpiHeader::display_data:
            takes_parameter = true;
            if (!parse_image_options(text, command)) error = ScpiError::illegal_parameter_value;
            break;
        case ScpiHeader::waveform_source:
        case ScpiHeader::measure:
            // A measurement is a query that still names its source, unlike :WAVeform:SOURce?,
            // which takes nothing. MATH is a waveform source but cannot be measured.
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
            // Taken off before the test for empty text, so ",OVER" without a file name counts as a
            // missing parameter.
            command.overwrite = take_overwrite(text);
            if ((error = need(!text.empty())) == ScpiError::none && !parse_path(text, command.path))
                error = ScpiError::file_name_error;
            break;
        case ScpiHeader::system_fault:
            takes_parameter = true;
            if ((error = need(!text.empty())) == ScpiError::none) {
                const auto fault = parse_sim_fault(text);
                if (fault) command.fault = *fault;
                if (!fault) error = ScpiError::illegal_parameter_value;
            }
            break;
        case ScpiHeader::waveform_points:
        case ScpiHeader::waveform_points_mode:
        case ScpiHeader::setting:
        case ScpiHeader::channel_label:
        case ScpiHeader::channel_units:
        case ScpiHeader::timebase_reference:
        case ScpiHeader::acquire_mode:
        case ScpiHeader::system_setup:
            // The handler reads the value: what it may be depends on the setting.
            takes_parameter = !command.query;
            if (takes_parameter && (error = need(!text.empty())) == ScpiError::none)
                command.argument = text;
            break;
        case ScpiHeader::action:
            // :DIGitize names its sources; the run keys take none.
            takes_parameter = command.detail == static_cast<uint8_t>(Action::digitize);
            // Stored for every action; for the run keys any text is then refused after the switch.
            // An empty source list for :DIGitize is no error here.
            command.argument = text;
            break;
        default:
            if (is_marker_header(command.header)) {
                // True for queries as well, because parse_marker_parameters makes its own check
                // for text that does not belong there.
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

bool scpi_mnemonic_is(std::string_view word, std::string_view pattern) {
    return mnemonic_is(word, pattern);
}

bool parse_waveform_source(std::string_view text, WaveformSource& source) {
    return parse_source(text, source);
}

// Accepts three spellings: a code from 0 to 255, a button's label, or a knob with its direction
// ("HPOS:CW"). No label starts with a digit, so the first character decides whether the text is a
// number.
bool parse_key_name(std::string_view text, uint8_t& code) {
    if (!text.empty() && text.front() >= '0' && text.front() <= '9') {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The number must fill the whole text and fit the byte it is cast to: "12a" and "256" are
        // refused.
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
    // Anything but CW or CCW is refused, so below here "not clockwise" surely means anticlockwise.
    if (!clockwise && !equal_ignoring_case(direction, "CCW")) return false;
    for (size_t i = 0; i < std::size(kKnobNames); ++i) {
        if (equal_ignoring_case(text.substr(0, colon), kKnobNames[i])) {
            // The index counts from 0 and knobs from 1. CH1VDIV has index 4: 32 * 5 + 16 is 176,
            // so clockwise is 177 and anticlockwise 175. The highest code, 241, still fits a byte.
            code = static_cast<uint8_t>(32 * (i + 1) + 16 + (clockwise ? 1 : -1));
            return true;
        }
    }
    return false;
}

// Cuts the text up to the next ';' that is neither in quotes nor in a block, and leaves `rest`
// behind it. "A;B" gives "A", then "B", then false. Two semicolons in a row give an empty unit,
// which parse_scpi_unit turns into a default command.
bool next_program_unit(std::string_view& rest, std::string_view& unit) {
    if (rest.empty()) return false;
    char quote = 0;
    size_t i = 0;
    while (i < rest.size()) {
        const char c = rest[i];
        if (quote != 0) {
            // A doubled quote closes the string and opens it again at once, so it needs no case of
            // its own. A string left open runs to the end of the text.
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '#' && i + 1 < rest.size() && rest[i + 1] > '0' && rest[i + 1] <= '9') {
            // A definite-length block is taken whole: its bytes may hold a ';'.
            const size_t digits = static_cast<size_t>(rest[i + 1] - '0');
            size_t length = 0;
            const char* first = rest.data() + i + 2;
            // The length digits may be cut off by the end of the text; the limit keeps from_chars
            // inside it.
            const char* last = rest.data() + std::min(rest.size(), i + 2 + digits);
            const auto [end, ec] = std::from_chars(first, last, length);
            // All the announced digits must be there, and the bound on length keeps the sum below
            // from overflowing. In "#15ab;cd" one digit gives length 5, so i moves on by 2 + 1 + 5
            // = 8, past the ';'. A malformed block is read on as ordinary characters.
            if (ec == std::errc() && end == first + digits && length <= rest.size()) {
                // A block that claims more than is left ends with the text.
                i = std::min(rest.size(), i + 2 + digits + length);
                continue;
            }
        } else if (c == ';') {
            break;
        }
        ++i;
    }
    unit = rest.substr(0, i);
    // Drops the ';' as well; at the end of the text there is none, hence the limit.
    rest.remove_prefix(std::min(rest.size(), i + 1));
    return true;
}

// Reads one unit and updates `path` for the next. After ":WAV:FORM BYTE" the path holds WAV, so a
// following "POIN 100" is looked up as WAV:POIN. A leading ':' starts from the root instead, and
// common commands ("*OPC") neither use nor change the path.
ScpiCommand parse_scpi_unit(std::string_view unit, HeaderPath& path) {
    unit = trim(unit);
    // An empty unit is no error and leaves the path as it was.
    if (unit.empty()) return {};
    for (const char c : unit) {
        // The cast matters where char is signed: without it bytes from 0x80 up would be negative
        // and be refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20 && !is_blank(c))
            return failed(ScpiError::syntax_error);
    }
    size_t header_end = 0;
    while (header_end < unit.size() && !is_blank(unit[header_end])) ++header_end;
    std::string_view header = unit.substr(0, header_end);
    const std::string_view parameters = trim(unit.substr(header_end));
    ScpiCommand command;
    // The '?' must touch the header; after a blank it would be read as a parameter.
    if (header.ends_with('?')) {
        command.query = true;
        header.remove_suffix(1);
    }
    const bool from_root = header.starts_with(':');
    if (from_root) header.remove_prefix(1);
    // The one permitted '?' is already gone, so a second one is an error, as are separators or
    // quotes inside the header.
    if (header.find_first_of(";,?\"'") != std::string_view::npos)
        return failed(ScpiError::syntax_error);
    const bool common = header.starts_with('*');
    Mnemonics words{};
    size_t count = 0;
    if (!from_root && !common) {
        count = path.count;
        // The inherited mnemonics come first; split_mnemonics appends the unit's own after them.
        for (size_t i = 0; i < count; ++i) words[i] = path.words[i];
    }
    const bool split = split_mnemonics(header, words, count);
    const HeaderEntry* entry = split ? find_header(words, count, command.channel) : nullptr;
    // The path follows the header as written, found or not, as a parser does that walks
    // the command tree.
    if (!common && split) {
        // A successful split has stored at least one word, so count - 1 cannot wrap. The last
        // mnemonic is the command itself and is not inherited.
        path.count = count - 1;
        for (size_t i = 0; i < path.count; ++i) path.words[i] = words[i];
    } else if (!common) {
        // A header that could not be split leaves nothing to inherit, so the next unit starts from
        // the root.
        path.count = 0;
    }
    if (entry == nullptr) return failed(ScpiError::undefined_header);
    // A known header in the wrong form, such as "*IDN" without '?', gets the same error as an
    // unknown one.
    if (!(entry->forms & (command.query ? query_form : command_form)))
        return failed(ScpiError::undefined_header);
    command.header = entry->header;
    command.detail = entry->detail;
    if (entry->header == ScpiHeader::measure) command.kind = static_cast<MeasKind>(entry->detail);
    return with_parameters(command, parameters);
}

// Every call starts with an empty path and parses its text as one unit; a line of several needs
// next_program_unit and a shared path.
ScpiCommand parse_scpi_line(std::string_view line) {
    HeaderPath root;
    return parse_scpi_unit(line, root);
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
        case ScpiError::data_out_of_range:
            return "Data out of range";
        case ScpiError::data_stale:
            return "Data stale";
        case ScpiError::hardware_missing:
            return "Hardware missing";
        case ScpiError::file_name_error:
            return "File name error";
        case ScpiError::queue_overflow:
            return "Queue overflow";
    }
    // The switch has no default; a value without a case of its own ends here.
    return "Unknown error";
}

}  // namespace glintdeck
