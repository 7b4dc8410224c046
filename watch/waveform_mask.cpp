/*
 * Builds reference waveforms from a frame, a stored slot or a CSV file, widens them into tubes,
 * and tests frames against those tubes. Every source ends up as evenly spaced volts with NaN for
 * gaps, and is refused if it holds no value at all. The constructor does the widening once, so
 * check() needs just one column lookup per sample. Both channels of a check add to the same
 * MaskResult, and the tubes do not change after construction.
 */
#include "watch/waveform_mask.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>

#include "export/waveform_scales.h"
#include "export/waveform_table.h"

namespace glintdeck {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr size_t kMaxCsvBytes = 16u << 20;
// Reference and frame volts come from the same exact decimals by different roundings.
constexpr double kRoundingSlack = 1e-12;

MaskTrace trace_of(const DataColumn& time, const DataColumn& volts) {
    MaskTrace trace;
    trace.volts.resize(kExportedColumns);
    for (int k = 0; k < kExportedColumns; ++k)
        trace.volts[k] = volts.has(k) ? volts.value(k) : kNaN;
    trace.first_time_s = time.value(0);
    // Measured from end to end: n columns have n - 1 intervals between them.
    trace.interval_s = (time.value(kExportedColumns - 1) - time.value(0)) / (kExportedColumns - 1);
    return trace;
}

bool any_value(const MaskReference& reference) {
    for (const MaskTrace& t : reference.channels)
        for (double v : t.volts)
            if (!std::isnan(v)) return true;
    return false;
}

// Column names must match in full: an empty prefix picks "ch1_V" and "ch2_V", the prefix "ref3_"
// picks "ref3_ch1_V" and "ref3_ch2_V". Other columns are ignored. `what` names the source in the
// error.
std::optional<MaskReference> reference_of_group(const TraceGroup& group, const std::string& prefix,
                                                std::string& error, const char* what) {
    MaskReference reference;
    for (const DataColumn& column : group.volts) {
        for (int c = 1; c <= 2; ++c) {
            if (column.name == prefix + (c == 1 ? "ch1_V" : "ch2_V"))
                reference.channels[c - 1] = trace_of(group.time, column);
        }
    }
    if (!any_value(reference)) {
        error = std::string(what) + " has no samples to make a mask from";
        return std::nullopt;
    }
    return reference;
}

std::vector<std::string_view> split_cells(std::string_view line) {
    std::vector<std::string_view> cells;
    size_t start = 0;
    while (true) {
        const size_t comma = line.find(',', start);
        // Without a further comma the length is huge and substr cuts it at the end of the line. A
        // trailing comma gives a last, empty cell. The cells point into `line` and last only as
        // long as its text.
        cells.push_back(line.substr(start, comma - start));
        if (comma == std::string_view::npos) return cells;
        start = comma + 1;
    }
}

bool cell_number(std::string_view cell, double& out) {
    const auto r = std::from_chars(cell.data(), cell.data() + cell.size(), out);
    // The whole cell has to be a number, so "1.5V" or a leading blank is refused. from_chars also
    // reads "inf" and "nan", which isfinite turns away; NaN is reserved for gaps.
    return r.ec == std::errc() && r.ptr == cell.data() + cell.size() && std::isfinite(out);
}

}  // namespace

std::optional<MaskReference> mask_reference_from_frame(const FrameSnapshot& frame,
                                                       std::string& error) {
    const WaveformTable table = build_waveform_table(frame);
    return reference_of_group(table.live, "", error, "the frame");
}

std::optional<MaskReference> mask_reference_from_slot(const FrameSnapshot& frame, int slot,
                                                      std::string& error) {
    const WaveformTable table = build_waveform_table(frame);
    // The closing underscore keeps slot 1 from matching the names of slot 10.
    const std::string prefix = "ref" + std::to_string(slot) + "_";
    for (const TraceGroup& group : table.stored) {
        if (!group.volts.empty() && group.volts.front().name.starts_with(prefix))
            return reference_of_group(
                group, prefix, error,
                ("stored waveform " + prefix.substr(0, prefix.size() - 1)).c_str());
    }
    error = "stored waveform ref" + std::to_string(slot) + " is not shown";
    return std::nullopt;
}

std::optional<MaskReference> mask_reference_from_csv(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the file";
        return std::nullopt;
    }
    std::string line;
    std::vector<std::string_view> names;
    std::string names_line;
    int time_at = -1, volts_at[2] = {-1, -1};
    std::vector<double> times, volts[2];
    size_t bytes = 0;
    while (std::getline(in, line)) {
        // The added 1 stands for the newline that getline removes. Comment and blank lines count
        // towards the limit too.
        bytes += line.size() + 1;
        if (bytes > kMaxCsvBytes) {
            error = path + ": too large for a waveform (over 16 MiB)";
            return std::nullopt;
        }
        // The file is opened in binary mode, so lines ending in CR LF keep their CR, which would
        // otherwise spoil the last cell.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        // Until time_at is set, the first line that is neither blank nor a comment is taken as the
        // header.
        if (time_at < 0) {
            // The views in `names` point into this copy, because the next getline overwrites
            // `line`.
            names_line = line;
            names = split_cells(names_line);
            for (size_t i = 0; i < names.size(); ++i) {
                if (names[i] == "time_s") time_at = static_cast<int>(i);
                if (names[i] == "ch1_V") volts_at[0] = static_cast<int>(i);
                if (names[i] == "ch2_V") volts_at[1] = static_cast<int>(i);
            }
            if (time_at < 0 || (volts_at[0] < 0 && volts_at[1] < 0)) {
                error = path + ": not a waveform export (no time_s with ch1_V or ch2_V)";
                return std::nullopt;
            }
            continue;
        }
        const auto cells = split_cells(line);
        double t = 0;
        if (static_cast<int>(cells.size()) <= time_at || !cell_number(cells[time_at], t)) {
            error = path + ": row " + std::to_string(times.size() + 1) + " has no time";
            return std::nullopt;
        }
        times.push_back(t);
        for (int c = 0; c < 2; ++c) {
            // A missing or empty cell stays NaN, a gap; only a filled cell that is no number is an
            // error. Both channels get an entry for each row, so their indices stay in step with
            // `times`.
            double v = kNaN;
            if (volts_at[c] >= 0 && volts_at[c] < static_cast<int>(cells.size()) &&
                !cells[volts_at[c]].empty() && !cell_number(cells[volts_at[c]], v)) {
                error = path + ": row " + std::to_string(times.size()) + " has a bad voltage";
                return std::nullopt;
            }
            volts[c].push_back(v);
        }
    }
    // Also catches a file without a header or rows, and guards the division by size - 1 below.
    if (times.size() < 2 || !(times.back() > times.front())) {
        error = path + ": a mask needs two rows or more, in the order of time";
        return std::nullopt;
    }
    MaskReference reference;
    for (int c = 0; c < 2; ++c) {
        if (volts_at[c] < 0) continue;
        MaskTrace& trace = reference.channels[c];
        trace.volts = std::move(volts[c]);
        trace.first_time_s = times.front();
        trace.interval_s = (times.back() - times.front()) / static_cast<double>(times.size() - 1);
    }
    if (!any_value(reference)) {
        error = path + ": no samples to make a mask from";
        return std::nullopt;
    }
    return reference;
}

WaveformMask::WaveformMask(const MaskReference& reference, MaskTolerance tolerance,
                           int only_channel)
    : tolerance_(tolerance) {
    for (int c = 1; c <= 2; ++c) {
        if (only_channel != 0 && only_channel != c) continue;
        const MaskTrace& trace = reference.channels[c - 1];
        bool any = false;
        for (double v : trace.volts) any = any || !std::isnan(v);
        // A channel with gaps alone keeps an empty tube; covers() is then false and check() passes
        // over it.
        if (any) tubes_[c - 1] = make_tube(trace, tolerance);
    }
}

WaveformMask::Tube WaveformMask::make_tube(const MaskTrace& trace, MaskTolerance tolerance) {
    Tube tube;
    const int n = static_cast<int>(trace.volts.size());
    tube.low.assign(static_cast<size_t>(n), kNaN);
    tube.high.assign(static_cast<size_t>(n), kNaN);
    tube.first_time_s = trace.first_time_s;
    tube.interval_s = trace.interval_s;
    // Columns within the time tolerance; a hair more, so that a tolerance of a whole
    // number of intervals takes in the column it names.
    const int reach =
        trace.interval_s > 0
            ? static_cast<int>(std::floor(tolerance.seconds / trace.interval_s + 1e-9))
            : 0;
    // With volts 0, 0, 1, a reach of 1 and 0.1 V, column 0 sees 0 and 0 and runs from -0.1 to 0.1,
    // while column 1 sees the step as well and runs from -0.1 to 1.1.
    for (int k = 0; k < n; ++k) {
        double low = std::numeric_limits<double>::infinity(), high = -low;
        for (int j = std::max(0, k - reach); j <= std::min(n - 1, k + reach); ++j) {
            if (std::isnan(trace.volts[j])) continue;
            low = std::min(low, trace.volts[j]);
            high = std::max(high, trace.volts[j]);
        }
        // Still at the starting infinities: no value within reach, so both edges stay NaN and the
        // column is not tested.
        if (low > high) continue;
        tube.low[k] = low - tolerance.volts;
        tube.high[k] = high + tolerance.volts;
    }
    return tube;
}

MaskResult WaveformMask::check(const FrameSnapshot& frame) const {
    MaskResult result;
    for (int c = 1; c <= 2; ++c)
        if (covers(c)) check_channel(frame, c, result);
    return result;
}

void WaveformMask::check_channel(const FrameSnapshot& frame, int channel,
                                 MaskResult& result) const {
    const StateRecord& s = frame.state;
    const bool on = (channel == 1 ? s.ch1_on : s.ch2_on) != 0;
    const auto scale = channel_scale(s, channel);
    const auto interval = sample_interval_tenth_ns(s.timebase);
    if (!on || !scale || !interval) {
        // Fails without touching excess_volts, so a failed result may carry an excess of 0.
        result.failed = true;
        return;
    }
    const Tube& tube = tubes_[channel - 1];
    const int n = static_cast<int>(tube.low.size());
    const double volts_per_unit =
        static_cast<double>(scale->step) * std::pow(10.0, scale->exponent);
    const uint8_t* samples = channel == 1 ? frame.ch1_samples : frame.ch2_samples;
    for (int i = 0; i < kStoredRowSize; ++i) {
        if (samples[i] == 0) continue;  // no sample
        const double t = static_cast<double>(column_time_tenth_ns(s, *interval, i)) * 1e-10;
        // Nearest reference column: with a first time of -1 ms and an interval of 0.5 ms, a sample
        // at 0.2 ms gives 2.4 and so column 2.
        const double k = std::round((t - tube.first_time_s) / tube.interval_s);
        // Tested before the conversion to an index, and phrased so that a NaN or an infinity is
        // skipped too.
        if (!(k >= 0 && k < n)) continue;
        const auto at = static_cast<size_t>(k);
        if (std::isnan(tube.low[at])) continue;
        // Sample values grow downwards on the screen, hence zero minus sample: zero 128, sample
        // 118 and 0.02 V per unit give 0.2 V.
        const double v = (static_cast<int>(scale->zero) - samples[i]) * volts_per_unit;
        // Negative inside the tube, otherwise the distance to the edge crossed: 1.25 V against
        // 0.9..1.1 gives 0.15.
        const double excess = std::max(tube.low[at] - v, v - tube.high[at]);
        if (excess > kRoundingSlack) {
            result.failed = true;
            result.excess_volts = std::max(result.excess_volts, excess);
        }
    }
}

}  // namespace glintdeck
