#pragma once
// How long a capture lasts as its replay plays it. The replay takes the records in file
// order and its clock never runs backwards, whatever the stamps say: a stamp earlier than
// the one before it (a damaged or re-ordered capture) adds no time, instead of making the
// whole capture look shorter than nothing.

#include <cstdint>
#include <string>

namespace glintdeck {

// The sum of the forward steps between consecutive record stamps, in microseconds; -1
// when the file cannot be read or holds no record.
int64_t capture_span_us(const std::string& path);

}  // namespace glintdeck
