/*
 * Turns one filled-in MetricsReading into the text that a Prometheus scrape reads.
 * write_metrics_text empties the string and hands it from helper to helper; the helpers only
 * append, so the order of the calls is the order of the metrics in the text. Nothing is kept
 * between calls, and the figures of history, SCPI and the watch are left out, not written as 0,
 * while their flags are off. The status JSON takes its measurement keys from measurement_kind_name
 * too, so both outputs name a measurement alike.
 */
#include "app/web/metrics_text.h"

#include <charconv>

#include "link/usb_link.h"

namespace glintdeck {

namespace {

// The format wants these two lines once per metric name, ahead of its samples, so a metric with
// several labelled series calls this before its loop and not inside it. `name` and `help` go out
// unescaped: a line break in either would end the line early.
void append_header(std::string& out, const char* name, const char* type, const char* help) {
    out += "# HELP ";
    out += name;
    out += ' ';
    out += help;
    out += "\n# TYPE ";
    out += name;
    out += ' ';
    out += type;
    out += '\n';
}

// The shortest text that reads back as the same double.
void append_number(std::string& out, double value) {
    // The longest shortest-form double, such as -2.2250738585072014e-308, takes 24 characters, so
    // the text fits and result.ec needs no check.
    char text[40];
    // to_chars ignores the locale, so the decimal point stays a dot, and it writes no terminating
    // NUL, hence the append up to result.ptr. It picks the shorter notation: 1500 stays 1500, but
    // 100000 becomes 1e+05, which Prometheus reads as the same number.
    const auto result = std::to_chars(text, text + sizeof text, value);
    out += ' ';
    out.append(text, result.ptr);
    out += '\n';
}

void append_single(std::string& out, const char* name, const char* type, const char* help,
                   double value) {
    append_header(out, name, type, help);
    out += name;
    append_number(out, value);
}

void append_measurements(std::string& out, const MetricsReading& r) {
    append_header(out, "glintdeck_measurement", "gauge",
                  "The instrument's automatic measurement of the last frame, in hertz, "
                  "seconds or volts by kind.");
    for (int channel = 0; channel < 2; ++channel) {
        // Kinds are numbered from 1 and the arrays from 0, so kind k sits at index k - 1.
        for (int k = 1; k <= kMeasKindCount; ++k) {
            // A missing value drops its sample; a 0 here would look like a real reading on a
            // graph.
            if (!r.present[channel][k - 1]) continue;
            out += "glintdeck_measurement{channel=\"CH";
            // Channel 0 gives CH1 and channel 1 gives CH2.
            out += static_cast<char>('1' + channel);
            out += "\",kind=\"";
            out += measurement_kind_name(static_cast<MeasKind>(k));
            out += "\"}";
            append_number(out, r.measurement[channel][k - 1]);
        }
    }
}

// The three modes are the window's indicators, exactly one of them 1; "stalled" is 1 beside
// online or synchronised while the instrument has not answered for kNoAnswerStallMs.
void append_link_state(std::string& out, int32_t mode, uint32_t ms_without_answer) {
    append_header(out, "glintdeck_link_state", "gauge",
                  "1 for the link's present mode: offline, online (answering, not yet "
                  "synchronised) or synchronised; and stalled 1 beside it while the "
                  "instrument has not answered for 3 s.");
    static constexpr const char* kStates[] = {"offline", "online", "synchronised"};
    // A state's position in kStates is its mode number, so the two orders must stay the same. Mode
    // 1 writes offline 0, online 1, synchronised 0.
    for (int32_t i = 0; i < 3; ++i) {
        out += "glintdeck_link_state{state=\"";
        out += kStates[i];
        out += "\"}";
        append_number(out, mode == i ? 1 : 0);
    }
    out += "glintdeck_link_state{state=\"stalled\"}";
    append_number(out, link_stalled(mode, ms_without_answer) ? 1 : 0);
    // The floating-point divisor keeps the fraction, so 2500 ms gives 2.5. While offline the count
    // is ignored and 0 is written.
    append_single(out, "glintdeck_link_unanswered_seconds", "gauge",
                  "Seconds since the instrument's last valid answer (0 while offline).",
                  mode == kOffline ? 0 : ms_without_answer / 1000.0);
}

void append_watch(std::string& out, const MetricsReading& r) {
    // A double holds whole numbers exactly up to 2^53 (9007199254740992); a larger counter would
    // be rounded.
    const auto number = [](uint64_t v) { return static_cast<double>(v); };
    append_single(out, "glintdeck_watch_frames_tested_total", "counter",
                  "New waveforms the watch tested against its rules.",
                  number(r.watch_frames_tested));
    append_single(out, "glintdeck_watch_rule_failures_total", "counter",
                  "Tested waveforms on which some enabled rule failed.",
                  number(r.watch_rule_failures));
    append_single(out, "glintdeck_watch_catches_total", "counter",
                  "Catches: stretches of failing waveforms.", number(r.watch_catches));
    append_single(out, "glintdeck_watch_catches_incomplete_total", "counter",
                  "Catches whose folder could not be written whole.",
                  number(r.watch_catches_incomplete));
    append_single(out, "glintdeck_watch_frames_missed_total", "counter",
                  "New waveforms that never reached the watch.", number(r.watch_frames_missed));
}

}  // namespace

const char* measurement_kind_name(MeasKind kind) {
    // There is no default case, so a compiler that checks enum switches can point out a new kind
    // that has no name here. The strings are label values and JSON keys: changing one starts a new
    // series and renames the key in the status message.
    switch (kind) {
        case MeasKind::frequency:
            return "frequency";
        case MeasKind::period:
            return "period";
        case MeasKind::fall_time:
            return "fall_time";
        case MeasKind::rise_time:
            return "rise_time";
        case MeasKind::positive_width:
            return "positive_width";
        case MeasKind::negative_width:
            return "negative_width";
        case MeasKind::rms:
            return "rms";
        case MeasKind::peak_to_peak:
            return "peak_to_peak";
        case MeasKind::mean:
            return "mean";
        case MeasKind::maximum:
            return "maximum";
        case MeasKind::minimum:
            return "minimum";
    }
    // Reached only by a value outside the listed kinds, so the caller still gets a valid string to
    // append.
    return "unknown";
}

void write_metrics_text(const MetricsReading& r, std::string& out) {
    out.clear();
    append_measurements(out, r);
    append_link_state(out, r.link_mode, r.ms_without_answer);
    const auto number = [](uint64_t v) { return static_cast<double>(v); };
    append_single(out, "glintdeck_exchanges_total", "counter", "Response frames the link accepted.",
                  number(r.exchanges));
    append_single(out, "glintdeck_keys_sent_total", "counter",
                  "Request packets that carried a front-panel key or knob step.",
                  number(r.keys_sent));
    append_single(out, "glintdeck_resyncs_total", "counter",
                  "Times the link synchronised again after its first synchronisation.",
                  number(r.resyncs));
    append_single(out, "glintdeck_frames_total", "counter", "New waveforms mirrored.",
                  number(r.frames));
    append_single(out, "glintdeck_pictures_drawn_total", "counter",
                  "Changed screen pictures the display engine drew.", number(r.pictures));
    // With the flag off, even the header is left out, so a scrape can tell "no history" from
    // "history of 0 seconds".
    if (r.history_on)
        append_single(out, "glintdeck_history_kept_seconds", "gauge",
                      "Seconds of the past the history can redraw.", r.history_kept_seconds);
    if (r.scpi_on)
        append_single(out, "glintdeck_scpi_clients", "gauge", "Open SCPI connections.",
                      number(r.scpi_clients));
    append_single(out, "glintdeck_web_viewers", "gauge", "Open WebSocket viewers of the page.",
                  number(r.web_viewers));
    append_single(out, "glintdeck_web_requests", "gauge",
                  "Open connections of the web server that are not viewers.",
                  number(r.web_requests));
    append_single(out, "glintdeck_web_viewers_dropped_total", "counter",
                  "Viewers closed for not reading or for being idle.",
                  number(r.web_viewers_dropped));
    append_single(out, "glintdeck_web_pictures_encoded_total", "counter",
                  "Screen pictures encoded for the viewers.", number(r.web_pictures_encoded));
    append_single(out, "glintdeck_web_encode_seconds_total", "counter",
                  "Time spent encoding those pictures.", r.web_encode_seconds);
    append_single(out, "glintdeck_web_picture_bytes_total", "counter", "Bytes of those pictures.",
                  number(r.web_picture_bytes));
    append_single(out, "glintdeck_log_frames_dropped_total", "counter",
                  "Frames the logs could not take in time and left out.",
                  number(r.log_frames_dropped));
    if (r.watch_on) append_watch(out, r);
}

}  // namespace glintdeck
