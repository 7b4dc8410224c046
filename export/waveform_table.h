#pragma once
// A frame as columns of exact numbers: the time and the voltage of every sample column of
// each trace, in the order of time. Every export format is written from this table.

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "export/fixed_decimal.h"
#include "export/frame_snapshot.h"
#include "export/waveform_scales.h"

namespace glintdeck {

// The columns of a record that the screen shows and the measurements read.
inline constexpr int kExportedColumns = 248;
inline constexpr int64_t kNoValue = std::numeric_limits<int64_t>::min();

// One named column: value k is counts[k] * 10^exponent, or empty for kNoValue.
struct DataColumn {
    std::string name;
    int exponent = 0;
    std::array<int64_t, kExportedColumns> counts{};

    bool has(int k) const { return counts[k] != kNoValue; }
    double value(int k) const { return to_double(counts[k], exponent); }
};

// A time column and the voltage columns measured on it.
struct TraceGroup {
    DataColumn time;
    std::vector<DataColumn> volts;
    std::optional<int64_t> interval_tenth_ns;  // nullopt for an unknown timebase
};

struct WaveformTable {
    TraceGroup live;                 // ch1_V, ch2_V and, when the math trace is on, math_V
    std::vector<TraceGroup> stored;  // each shown stored slot: refN_ch1_V, refN_ch2_V
};

// Math trace operation in force (the engine's rule: bit 6 ignored, and only in the normal
// display), or nullopt.
enum class MathOperation : uint8_t { sum, ch1_minus_ch2, ch2_minus_ch1 };
std::optional<MathOperation> math_operation(const StateRecord& state);

// Sample column of row k of the table (row 0 the earliest).
constexpr int column_of_row(int k) {
    return kExportedColumns - 1 - k;
}

WaveformTable build_waveform_table(const FrameSnapshot& frame);

// For remote queries: one channel's 248 volts in time order (NaN for "no sample"; empty
// when the channel is off or its scale unknown), and its preamble.
std::vector<double> channel_volts(const FrameSnapshot& frame, int channel);

struct WaveformPreamble {
    int points = kExportedColumns;
    double x_increment = 0;  // seconds between samples
    double x_origin = 0;     // time of the first sample
    double y_increment = 0;  // volts per sample unit
    int y_reference = 0;     // the sample value of 0 V (the zero level)
    // volts = (y_reference - value) * y_increment: a larger value is a lower voltage.
};
std::optional<WaveformPreamble> waveform_preamble(const FrameSnapshot& frame, int channel);

}  // namespace glintdeck
