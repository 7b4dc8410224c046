/*
 * Writes the page's status message as one JSON object, built by appending to the caller's string.
 * Members end with their own comma, so optional ones can be left out without breaking the syntax;
 * server_ms, written without one, therefore has to stay last. No state is kept between calls.
 */
#include "app/web/status_text.h"

#include <charconv>
#include <cstdio>

#include "link/usb_link.h"

namespace glintdeck {

namespace {

// `name` is not escaped and must be plain text. Pass false for `comma` on the last member of an
// object.
void add(std::string& out, const char* name, double value, bool comma = true) {
    char text[40];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out += '"';
    out += name;
    out += "\":";
    out.append(text, result.ptr);
    if (comma) out += ',';
}

void add_measurements(std::string& out, const MetricsReading& m) {
    out += "\"measurements\":{";
    for (int channel = 0; channel < 2; ++channel) {
        out += channel == 0 ? "\"CH1\":{" : ",\"CH2\":{";
        // The index cannot decide the comma, since absent kinds are skipped: with only kinds 2 and
        // 4 present, the comma goes before 4. A channel without values becomes an empty object.
        bool first = true;
        for (int k = 1; k <= kMeasKindCount; ++k) {
            if (!m.present[channel][k - 1]) continue;
            if (!first) out += ',';
            first = false;
            add(out, measurement_kind_name(static_cast<MeasKind>(k)), m.measurement[channel][k - 1],
                false);
        }
        out += '}';
    }
    out += "},";
}

// `text` as a JSON string: the rules are the user's own text.
void add_string(std::string& out, const char* name, const std::string& text) {
    out += '"';
    out += name;
    out += "\":\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            // Bytes from 0x80 up pass unchanged, which keeps UTF-8 text whole.
            out += c;
        }
    }
    out += "\",";
}

// While the watch is off its keys are absent; while it is on without catches, "catches" is an
// empty array.
void add_catches(std::string& out, const StatusFacts& f) {
    const MetricsReading& m = f.metrics;
    if (!m.watch_on) return;
    add(out, "watch_frames_tested", static_cast<double>(m.watch_frames_tested));
    add(out, "watch_rule_failures", static_cast<double>(m.watch_rule_failures));
    add(out, "watch_catches", static_cast<double>(m.watch_catches));
    out += "\"catches\":[";
    for (size_t i = 0; i < f.catches.size(); ++i) {
        const CatchLine& c = f.catches[i];
        out += i == 0 ? "{" : ",{";
        add_string(out, "time", c.time);
        add_string(out, "rule", c.rule);
        add_string(out, "value", c.value);
        out += c.files ? "\"files\":true," : "\"files\":false,";
        add(out, "number", c.number, false);
        out += '}';
    }
    out += "],";
}

}  // namespace

void write_status_text(const StatusFacts& f, std::string& out) {
    static constexpr const char* kStates[] = {"offline", "online", "synchronised"};
    const MetricsReading& m = f.metrics;
    out.clear();
    out += "{\"type\":\"status\",\"link\":\"";
    // The range check keeps an unexpected mode from indexing past kStates and reports it as
    // offline.
    out += m.link_mode >= 0 && m.link_mode < 3 ? kStates[m.link_mode] : "offline";
    out += "\",";
    // Whole seconds, as the caption counts them; absent while the link is answered.
    if (link_stalled(m.link_mode, m.ms_without_answer))
        add(out, "no_answer_s", static_cast<double>(m.ms_without_answer / 1000));
    out += f.control ? "\"control\":true," : "\"control\":false,";
    out += f.recording ? "\"recording\":true," : "\"recording\":false,";
    add_measurements(out, m);
    add(out, "exchanges", static_cast<double>(m.exchanges));
    add(out, "frames", static_cast<double>(m.frames));
    add(out, "pictures", static_cast<double>(m.pictures));
    add(out, "keys_sent", static_cast<double>(m.keys_sent));
    add(out, "resyncs", static_cast<double>(m.resyncs));
    add(out, "viewers", static_cast<double>(m.web_viewers));
    add(out, "log_frames_dropped", static_cast<double>(m.log_frames_dropped));
    if (m.scpi_on) add(out, "scpi_clients", static_cast<double>(m.scpi_clients));
    // The range is sent only when it is in order and its last time is set, so a reader that finds
    // "history" has usable bounds.
    if (f.history_on && f.history_first <= f.history_last && f.history_last_us > 0) {
        out += "\"history\":{";
        add(out, "first", static_cast<double>(f.history_first));
        add(out, "last", static_cast<double>(f.history_last));
        add(out, "first_us", static_cast<double>(f.history_first_us));
        // Last member of the inner object, hence no comma; the closing brace brings the one that
        // separates it from what follows.
        add(out, "last_us", static_cast<double>(f.history_last_us), false);
        out += "},";
    }
    add_catches(out, f);
    // Written in every message, so the object always ends on a member without a trailing comma,
    // whichever optional parts came before.
    add(out, "server_ms", f.server_ms, false);
    out += '}';
}

}  // namespace glintdeck
