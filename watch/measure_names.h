#pragma once
// The names of the eleven measurements as SCPI writes them (docs/remote.md): a short form
// (the capitals) and a long form, any case, "FREQ" or "frequency". Also the unit of each.

#include <optional>
#include <string_view>

#include "measure/meas_kind.h"

namespace glintdeck {

std::optional<MeasKind> parse_measure_kind(std::string_view name);
// The short form in capitals: "FREQ", "VPP".
std::string_view measure_short_name(MeasKind kind);
// "Hz", "s" or "V".
std::string_view measure_unit(MeasKind kind);

// CH1 or CH2 (also CHAN1, CHANNEL1, any case): 1 or 2; 0 for anything else.
int parse_channel_name(std::string_view name);

// Index 0..21 of (channel, kind) in a frame's measurement cells: CH1's eleven, then CH2's.
constexpr int measure_index(int channel, MeasKind kind) {
    return (channel - 1) * kMeasKindCount + kind_code(kind) - 1;
}

}  // namespace glintdeck
