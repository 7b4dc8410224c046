/*
 * Recognises the watch and statistics headers in a command line and carries them out on a
 * RemoteWatch. execute_watch_line splits the line into header and parameters, find_entry looks the
 * header up in a constant table, and run checks the parameters before it calls the watch. A header
 * that is not in the table leaves `reply` and `error` untouched, so the line can be offered
 * elsewhere. Rules and catches are numbered from 1 in the text and from 0 in the calls; the
 * numbers are positions in the current lists, not lasting names.
 */
#include "remote/scpi_watch.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>

namespace glintdeck {

namespace {

enum class WatchHeader {
    rule_add,
    rule_delete,
    rule_enable,
    rule_clear,
    rules,
    counters,
    catch_count,
    catch_entry,
    reset,
    statistics,
    statistics_reset,
};

// Unused places at the end of `path` stay empty, and the first empty one marks the path's length.
// `query` is part of the key: WATCh:RULE exists only with a question mark, WATCh:RESet only
// without.
struct Entry {
    std::array<std::string_view, 3> path;
    WatchHeader header;
    bool query;
};

// Paths are compared at their full length, so WATCh:CATCh? and WATCh:CATCh:COUNt? cannot be
// confused and the order of the rows does not matter.
constexpr Entry kEntries[] = {
    {{"WATCh", "RULE", "ADD"}, WatchHeader::rule_add, false},
    {{"WATCh", "RULE", "DELete"}, WatchHeader::rule_delete, false},
    {{"WATCh", "RULE", "ENABle"}, WatchHeader::rule_enable, false},
    {{"WATCh", "RULE", "CLEar"}, WatchHeader::rule_clear, false},
    {{"WATCh", "RULE"}, WatchHeader::rules, true},
    {{"WATCh", "COUNt"}, WatchHeader::counters, true},
    {{"WATCh", "CATCh", "COUNt"}, WatchHeader::catch_count, true},
    {{"WATCh", "CATCh"}, WatchHeader::catch_entry, true},
    {{"WATCh", "RESet"}, WatchHeader::reset, false},
    {{"MEASure", "STATistics"}, WatchHeader::statistics, true},
    {{"MEASure", "STATistics", "RESet"}, WatchHeader::statistics_reset, false},
};

bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // std::toupper is undefined for negative values, which a plain char above 127 may have, hence
    // the casts.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The short form (the capitals) or the long form.
bool mnemonic_is(std::string_view word, std::string_view long_form) {
    // Counts the leading characters that are not lower case: "WATCh" gives 4, so WATC and WATCH
    // match in any letter case, but WAT does not. "ADD" has no lower case, so its two forms are
    // the same.
    size_t capitals = 0;
    while (capitals < long_form.size() &&
           !std::islower(static_cast<unsigned char>(long_form[capitals])))
        ++capitals;
    return same_letters(word, long_form) || same_letters(word, long_form.substr(0, capitals));
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

const Entry* find_entry(std::string_view header, bool query) {
    std::array<std::string_view, 3> words;
    size_t count = 0;
    while (!header.empty()) {
        const size_t colon = header.find(':');
        // Tested before the store, so a fourth word ends the search instead of running past the
        // three places of the array.
        if (count == words.size()) return nullptr;
        words[count++] = header.substr(0, colon);
        if (colon == std::string_view::npos) break;
        header.remove_prefix(colon + 1);
    }
    for (const Entry& e : kEntries) {
        size_t length = 0;
        while (length < e.path.size() && !e.path[length].empty()) ++length;
        if (length != count || e.query != query) continue;
        bool match = true;
        for (size_t i = 0; i < count && match; ++i) match = mnemonic_is(words[i], e.path[i]);
        if (match) return &e;
    }
    return nullptr;
}

// Turns the 1-based number of the text into an index: "3" gives 2, while "0", "-1", "2x" and an
// empty text give nothing. There is no upper limit here; the catch query compares with its list,
// and the rule calls go by the watch's own answer.
std::optional<size_t> rule_number(std::string_view text) {
    size_t n = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || n == 0) return std::nullopt;
    return n - 1;
}

// An inner quote is doubled so that the reader can find the end: a"b becomes "a""b".
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// A string parameter: quoted ("..." or '...', doubled quotes inside) or bare.
std::string unquoted(std::string_view text) {
    // Text without a matching pair of quotes at its ends is passed on unchanged, a lone quote
    // included.
    if (text.size() < 2 || (text.front() != '"' && text.front() != '\'') ||
        text.back() != text.front())
        return std::string(text);
    std::string out;
    // Runs between the outer quotes and skips the second of a doubled pair, so 'it''s' gives it's.
    // Only the outer kind is folded; the other kind is ordinary text.
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        out += text[i];
        if (text[i] == text.front() && text[i + 1] == text.front()) ++i;
    }
    return out;
}

void append_number(std::string& out, double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    out += text;
}

void append_count(std::string& out, uint64_t value) {
    out += std::to_string(value);
}

// Takes "VPP,CH1": a measurement word, a comma and a channel. Both are checked before the watch is
// asked, so an error leaves `reply` as it was.
ScpiError statistics(std::string_view params, RemoteWatch& watch, std::string& reply) {
    const size_t comma = params.find(',');
    if (comma == std::string_view::npos) return ScpiError::missing_parameter;
    std::string_view kind_word = trim(params.substr(0, comma));
    const std::string_view channel_word = trim(params.substr(comma + 1));
    static constexpr std::pair<std::string_view, MeasKind> kKinds[] = {
        {"FREQuency", MeasKind::frequency},
        {"PERiod", MeasKind::period},
        {"FTIMe", MeasKind::fall_time},
        {"RTIMe", MeasKind::rise_time},
        {"PWIDth", MeasKind::positive_width},
        {"NWIDth", MeasKind::negative_width},
        {"VRMS", MeasKind::rms},
        {"VPP", MeasKind::peak_to_peak},
        {"VAVerage", MeasKind::mean},
        {"VMAX", MeasKind::maximum},
        {"VMIN", MeasKind::minimum},
    };
    std::optional<MeasKind> kind;
    for (const auto& [name, k] : kKinds)
        if (mnemonic_is(kind_word, name)) kind = k;
    int channel = 0;
    for (std::string_view prefix : {"CHANNEL", "CHAN", "CH"})
        if (channel_word.size() == prefix.size() + 1 &&
            same_letters(channel_word.substr(0, prefix.size()), prefix) &&
            (channel_word.back() == '1' || channel_word.back() == '2'))
            channel = channel_word.back() - '0';
    if (!kind || channel == 0) return ScpiError::illegal_parameter_value;
    const RemoteStatistics s = watch.statistics(*kind, channel);
    append_count(reply, s.count);
    for (double v : {s.min, s.max, s.mean, s.stddev}) {
        reply += ',';
        // With a count of 0 the four figures have no meaning, so 9.9E37 fills each place and the
        // reply keeps its seven fields.
        if (s.count == 0) {
            reply += "9.9E37";
        } else {
            append_number(reply, v);
        }
    }
    reply += "," + quoted(s.min_time) + "," + quoted(s.max_time) + "\n";
    return ScpiError::none;
}

ScpiError run(const Entry& e, std::string_view params, RemoteWatch& watch, std::string& reply) {
    // A new header that takes a parameter must be listed here, or it is refused with
    // parameter_not_allowed before the switch is reached.
    const bool takes_parameter =
        e.header == WatchHeader::rule_add || e.header == WatchHeader::rule_delete ||
        e.header == WatchHeader::rule_enable || e.header == WatchHeader::catch_entry ||
        e.header == WatchHeader::statistics;
    if (takes_parameter && params.empty()) return ScpiError::missing_parameter;
    if (!takes_parameter && !params.empty()) return ScpiError::parameter_not_allowed;
    switch (e.header) {
        case WatchHeader::rule_add:
            // add_rule reports success by an empty string; any text it returns is reduced to the
            // error code.
            return watch.add_rule(unquoted(params)).empty() ? ScpiError::none
                                                            : ScpiError::illegal_parameter_value;
        case WatchHeader::rule_delete: {
            const auto n = rule_number(params);
            // The watch is called only when the number could be read, here and in the enable case.
            return n && watch.remove_rule(*n) ? ScpiError::none
                                              : ScpiError::illegal_parameter_value;
        }
        case WatchHeader::rule_enable: {
            const size_t comma = params.find(',');
            if (comma == std::string_view::npos) return ScpiError::missing_parameter;
            const auto n = rule_number(trim(params.substr(0, comma)));
            const std::string_view state = trim(params.substr(comma + 1));
            const bool on = same_letters(state, "ON") || state == "1";
            // "2,OFF" leads to index 1 and false. The state word is checked before enable_rule is
            // called, so a bad one changes nothing.
            if (!on && !same_letters(state, "OFF") && state != "0")
                return ScpiError::illegal_parameter_value;
            return n && watch.enable_rule(*n, on) ? ScpiError::none
                                                  : ScpiError::illegal_parameter_value;
        }
        case WatchHeader::rule_clear:
            watch.clear_rules();
            return ScpiError::none;
        case WatchHeader::rules: {
            const auto texts = watch.rule_texts();
            // Without rules the reply is just the line end.
            for (size_t i = 0; i < texts.size(); ++i) reply += (i ? "," : "") + quoted(texts[i]);
            reply += '\n';
            return ScpiError::none;
        }
        case WatchHeader::counters: {
            const RemoteWatchCounters c = watch.counters();
            reply += std::to_string(c.tested) + "," + std::to_string(c.passed) + "," +
                     std::to_string(c.failed) + "," + std::to_string(c.catches) + "," +
                     std::to_string(c.incomplete) + "\n";
            return ScpiError::none;
        }
        case WatchHeader::catch_count:
            reply += std::to_string(watch.catches().size()) + "\n";
            return ScpiError::none;
        case WatchHeader::catch_entry: {
            const auto n = rule_number(params);
            // The local list serves both the bounds check and the reply, and keeps the reference
            // `c` below valid.
            const auto list = watch.catches();
            if (!n || *n >= list.size()) return ScpiError::illegal_parameter_value;
            const RemoteCatch& c = list[*n];
            // The value goes out unquoted, as a number would, with 9.9E37 when the catch has none;
            // the other three fields are quoted text.
            reply += quoted(c.time) + "," + quoted(c.rule) + "," +
                     (c.value.empty() ? std::string("9.9E37") : c.value) + "," + quoted(c.folder) +
                     "\n";
            return ScpiError::none;
        }
        case WatchHeader::reset:
            watch.reset();
            return ScpiError::none;
        case WatchHeader::statistics:
            return statistics(params, watch, reply);
        case WatchHeader::statistics_reset:
            watch.reset_statistics();
            return ScpiError::none;
    }
    return ScpiError::none;
}

}  // namespace

bool execute_watch_line(std::string_view line, RemoteWatch* watch, std::string& reply,
                        ScpiError& error) {
    line = trim(line);
    // The leading colon is optional; left in place it would become an empty first word that
    // matches no row.
    if (!line.empty() && line.front() == ':') line.remove_prefix(1);
    size_t end = 0;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    std::string_view header = line.substr(0, end);
    const bool query = !header.empty() && header.back() == '?';
    // The question mark has to go before the lookup, since the last word is compared letter by
    // letter.
    if (query) header.remove_suffix(1);
    const Entry* entry = find_entry(header, query);
    if (entry == nullptr) return false;
    // The null check comes after the lookup, so without a watch other lines still return false and
    // only watch commands report an execution error.
    error = watch == nullptr ? ScpiError::execution_error
                             : run(*entry, trim(line.substr(end)), *watch, reply);
    return true;
}

}  // namespace glintdeck
