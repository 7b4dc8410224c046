#pragma once
// The status line the page gets twice a second, as JSON: the link, the measurements in SI
// units, the counters, and the span of the kept history. Qt-free.

#include <cstdint>
#include <string>
#include <vector>

#include "app/web/metrics_text.h"

namespace glintdeck {

// One catch of the watch, as the page lists it.
struct CatchLine {
    unsigned number = 0;
    std::string time;  // ISO 8601
    std::string rule;
    std::string value;   // SI units, empty for none
    bool files = false;  // its folder was written whole: the page offers its files
};

struct StatusFacts {
    MetricsReading metrics;
    bool control = false;    // keys are accepted
    bool recording = false;  // --record runs
    bool history_on = false;
    uint64_t history_first = 0;  // frames that can be redrawn (first > last: none yet)
    uint64_t history_last = 0;
    int64_t history_first_us = 0;  // their wall-clock times
    int64_t history_last_us = 0;
    double server_ms = 0;
    std::vector<CatchLine> catches;  // the newest few
};

// Replaces `out` with the JSON object of `facts`.
void write_status_text(const StatusFacts& facts, std::string& out);

}  // namespace glintdeck
