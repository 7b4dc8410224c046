/*
 * Fills reference traces from a frame or from CSV text and draws them through the axes of the
 * settings in force. The parser works on string views that its helpers shorten from the front: it
 * first settles which column holds what, then fills one point per data row. Both sources mark
 * missing samples in `has`, and drawing treats these as gaps. Live traces are recognised by their
 * colour, so the picture must already contain them when the reference is drawn.
 */
#include "overlay/reference_trace.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "export/waveform_table.h"
#include "overlay/screen_axes.h"

namespace glintdeck {

namespace {

constexpr std::string_view kColumnNames[] = {"time_s", "ch1_V", "ch2_V"};

// Cuts the first line off the front of `text`. A last line without a newline takes all that is
// left, so repeated calls end with `text` empty.
std::string_view next_line(std::string_view& text) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// After a trailing comma `line` is empty, just as after the last cell, so a caller that stops on
// an empty line never sees an empty last cell.
std::string_view next_cell(std::string_view& line) {
    const size_t comma = line.find(',');
    std::string_view cell = line.substr(0, comma);
    line.remove_prefix(comma == std::string_view::npos ? line.size() : comma + 1);
    return cell;
}

bool parse_number(std::string_view cell, double& value) {
    const char* end = cell.data() + cell.size();
    const auto [ptr, ec] = std::from_chars(cell.data(), end, value);
    // The whole cell must be consumed, so "2V" or "1.5 " is refused. from_chars accepts nan and
    // inf, which the last test turns away.
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

// The index among time_s, ch1_V, ch2_V of each cell of the names line, or -1.
int find_columns(std::string_view names, int (&which)[64]) {
    int count = 0;
    while (count < 64) {
        // Tested before the cell is cut off, so that an empty name after a trailing comma still
        // gets its entry.
        const bool last = names.find(',') == std::string_view::npos;
        const std::string_view name = next_cell(names);
        which[count] = -1;
        for (int k = 0; k < 3; ++k) {
            if (name == kColumnNames[k]) which[count] = k;
        }
        ++count;
        if (last) break;
    }
    return count;
}

bool is_trace_colour(uint32_t pixel) {
    return pixel == layer_palette[kCh1TraceLayer].screen ||
           pixel == layer_palette[kCh2TraceLayer].screen ||
           pixel == layer_palette[kMathLayer].screen;
}

// The live traces stay on top: the reference shows where they are not.
void plot(ScreenPixels picture, int x, int y, uint32_t colour) {
    if (x < kGridLeft || x > kGridRight || y < kGridTop || y > kGridBottom) return;
    uint32_t& pixel = picture.pixels[y * picture.stride + x];
    if (!is_trace_colour(pixel & 0xFFFFFF)) pixel = colour;
}

// A straight line between two points, clipped to the grid pixel by pixel.
void line(ScreenPixels picture, int x0, int y0, int x1, int y1, uint32_t colour) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // Integer line stepping, where the error term decides whether x, y or both advance. From (0,0)
    // to (4,2) it starts at 4 - 2 = 2 and visits (0,0), (1,1), (2,1), (3,2), (4,2).
    int error = dx + dy;
    while (true) {
        plot(picture, x0, y0, colour);
        if (x0 == x1 && y0 == y1) return;
        const int twice = 2 * error;
        if (twice >= dy) error += dy, x0 += sx;
        if (twice <= dx) error += dx, y0 += sy;
    }
}

}  // namespace

bool reference_from_frame(const FrameSnapshot& frame, ReferenceTrace& out) {
    out.points = 0;
    const TimeAxis axis = time_axis(frame.state);
    if (!axis.known) return false;
    const WaveformTable table = build_waveform_table(frame);
    bool any = false;
    for (int k = 0; k < kReferencePoints; ++k) {
        out.time_s[k] = table.live.time.value(k);
        for (int c = 0; c < 2; ++c) {
            const DataColumn& column = table.live.volts[c];
            out.has[c][k] = column.has(k);
            out.volts[c][k] = column.has(k) ? column.value(k) : 0;
            any = any || column.has(k);
        }
    }
    // The count stays 0 unless a sample was found, so `out` reads as empty after a failure even
    // though its arrays were written.
    if (any) out.points = kReferencePoints;
    return any;
}

bool reference_from_csv(std::string_view text, ReferenceTrace& out, std::string& error) {
    out = ReferenceTrace{};
    std::string_view names;
    while (!text.empty()) {
        names = next_line(text);
        // Only lines starting with # are skipped; a blank line ahead of the names is taken for the
        // names line and refused below.
        if (names.rfind("#", 0) != 0) break;
    }
    int which[64];
    const int columns = find_columns(names, which);
    bool time = false, channel = false;
    // The names time_s,x,ch2_V give 0, -1, 2: zero is the time, and a positive entry less one is
    // the channel index.
    for (int i = 0; i < columns; ++i) {
        time = time || which[i] == 0;
        channel = channel || which[i] > 0;
    }
    if (!time || !channel) {
        error = "no time_s column with a ch1_V or ch2_V column: not a glintdeck CSV export";
        return false;
    }
    int row = 0;
    while (!text.empty()) {
        std::string_view line = next_line(text);
        if (line.empty()) continue;
        // Blank lines are passed over before this test, so they may follow the 248th row, but a
        // further data row fails.
        if (row == kReferencePoints) {
            error = "more rows than a frame has";
            return out = ReferenceTrace{}, false;
        }
        bool timed = false;
        for (int i = 0; i < columns && !line.empty(); ++i) {
            const std::string_view cell = next_cell(line);
            if (which[i] < 0 || cell.empty()) continue;
            double value = 0;
            if (!parse_number(cell, value)) {
                error = "row " + std::to_string(row + 1) + ": a cell that is not a number";
                return out = ReferenceTrace{}, false;
            }
            if (which[i] == 0) {
                out.time_s[row] = value;
                timed = true;
            } else {
                out.has[which[i] - 1][row] = true;
                out.volts[which[i] - 1][row] = value;
            }
        }
        // A row without a time cannot be placed. It still uses up its index, which leaves a gap in
        // both channels.
        if (!timed) out.has[0][row] = out.has[1][row] = false;
        ++row;
    }
    out.points = row;
    if (row == 0) error = "no rows";
    return row != 0;
}

void draw_reference(const ReferenceTrace& reference, const StateRecord& now, ScreenPixels picture,
                    uint32_t colour) {
    const TimeAxis time = time_axis(now);
    if (!time.known) return;
    for (int c = 0; c < 2; ++c) {
        const VoltAxis volts = volt_axis(now, c + 1);
        if (!volts.known) continue;
        bool previous = false;
        int px = 0, py = 0;
        for (int k = 0; k < reference.points; ++k) {
            if (!reference.has[c][k]) {
                previous = false;
                continue;
            }
            const double x = x_of_column(column_of_time(time, reference.time_s[k]));
            const double row = row_of_value(value_of_volts(volts, reference.volts[c][k]));
            // Points far outside are left out rather than joined across the screen.
            if (!std::isfinite(x) || !std::isfinite(row) || std::fabs(x) > 1e5 ||
                std::fabs(row) > 1e5) {
                previous = false;
                continue;
            }
            const int x1 = static_cast<int>(std::lround(x)),
                      y1 = static_cast<int>(std::lround(row));
            // True when both ends lie beyond the same side of the grid, where the joining line
            // cannot cross it. A line from above the grid to below it has both ends outside and is
            // still drawn.
            const bool beside = std::max(px, x1) < kGridLeft || std::min(px, x1) > kGridRight ||
                                std::max(py, y1) < kGridTop || std::min(py, y1) > kGridBottom;
            if (previous && !beside)
                line(picture, px, py, x1, y1, colour);
            else
                plot(picture, x1, y1, colour);
            previous = true;
            px = x1;
            py = y1;
        }
    }
}

}  // namespace glintdeck
