#pragma once
// /metrics: the session's figures in the Prometheus text format, version 0.0.4. Qt-free:
// the server fills a MetricsReading and this writes it.

#include <cstdint>
#include <string>

#include "measure/meas_kind.h"

namespace glintdeck {

inline constexpr const char* kMetricsContentType = "text/plain; version=0.0.4; charset=utf-8";

struct MetricsReading {
    // The last frame's measurements in SI base units (hertz, seconds, volts); `present` is
    // false where the instrument shows no value, and the series is left out.
    double measurement[2][kMeasKindCount] = {};
    bool present[2][kMeasKindCount] = {};
    int32_t link_mode = 0;           // kOffline, kOnline, kSynchronised
    uint32_t ms_without_answer = 0;  // the link's, as link_stalled reads it
    uint64_t exchanges = 0;
    uint64_t keys_sent = 0;
    uint64_t resyncs = 0;
    uint64_t frames = 0;    // new waveforms mirrored
    uint64_t pictures = 0;  // screen pictures drawn (the picture counter)
    bool history_on = false;
    double history_kept_seconds = 0;
    bool scpi_on = false;
    uint64_t scpi_clients = 0;
    uint64_t web_viewers = 0;
    uint64_t web_requests = 0;  // connections sending or being answered a request
    uint64_t web_viewers_dropped = 0;
    uint64_t web_pictures_encoded = 0;
    double web_encode_seconds = 0;   // spent encoding those pictures
    uint64_t web_picture_bytes = 0;  // of those pictures, all together
    uint64_t log_frames_dropped = 0;
    bool watch_on = false;
    uint64_t watch_frames_tested = 0;
    uint64_t watch_rule_failures = 0;  // frames on which some enabled rule failed
    uint64_t watch_catches = 0;
    uint64_t watch_catches_incomplete = 0;
    uint64_t watch_frames_missed = 0;
};

// Replaces `out` with the text of `reading`.
void write_metrics_text(const MetricsReading& reading, std::string& out);

// The measurement's name as the metrics and the page label it ("frequency", "rise_time").
const char* measurement_kind_name(MeasKind kind);

}  // namespace glintdeck
