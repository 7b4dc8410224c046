/*
 * Converts cursors between the seconds and volts they are stored in and positions on the screen.
 * Placing, moving, nudging and reading each rebuild the axis from the state passed in, so a change
 * of settings needs no update of the set. Reading clamps only the returned position, while moving
 * and nudging go through whole columns or vertical values and write seconds or volts back. A
 * cursor whose axis is unknown keeps what it had.
 */
#include "overlay/cursor_set.h"

#include <algorithm>
#include <cmath>

#include "export/waveform_scales.h"

namespace glintdeck {

namespace {

constexpr double kDefaultOffsetDivisions = 2;
constexpr double kUnitsPerDiv = 25;

OffGrid side(double at, double low, double high) {
    if (at < low) return OffGrid::before;
    if (at > high) return OffGrid::after;
    return OffGrid::inside;
}

}  // namespace

double snap_to_column(const TimeAxis& axis, double t) {
    return time_of_column(axis, std::round(column_of_time(axis, t)));
}

void place_default_cursors(CursorSet& cursors, const StateRecord& state) {
    const TimeAxis time = time_axis(state);
    if (time.known) {
        const double centre = kCentreColumn;
        // Higher columns are earlier, so adding 2 * 25 = 50 columns puts t1 fifty sample intervals
        // before the centre, and t2 lies as far after it.
        cursors.time_s[0] = time_of_column(time, centre + kDefaultOffsetDivisions * kUnitsPerDiv);
        cursors.time_s[1] = time_of_column(time, centre - kDefaultOffsetDivisions * kUnitsPerDiv);
    }
    const VoltAxis volts = volt_axis(state, cursors.channel);
    if (volts.known) {
        cursors.volts[0] = kDefaultOffsetDivisions * kUnitsPerDiv * volts.step_v;
        cursors.volts[1] = -kDefaultOffsetDivisions * kUnitsPerDiv * volts.step_v;
    }
    // A single known axis still gets its pair written, but the set counts as placed only when both
    // did.
    cursors.placed = time.known && volts.known;
}

CursorPlace cursor_place(const CursorSet& cursors, CursorId id, const StateRecord& state) {
    CursorPlace place;
    if (is_time_cursor(id)) {
        const TimeAxis axis = time_axis(state);
        if (!axis.known) return place;
        const double x = x_of_column(column_of_time(axis, cursors.time(id)));
        // The side is taken from the unclamped x, because a clamped one would always read as
        // inside.
        place = {true, std::clamp(x, double{kGridLeft}, double{kGridRight}),
                 side(x, kGridLeft, kGridRight)};
    } else {
        const VoltAxis axis = volt_axis(state, cursors.channel);
        if (!axis.known) return place;
        const double row = row_of_value(value_of_volts(axis, cursors.level(id)));
        place = {true, std::clamp(row, double{kGridTop}, double{kGridBottom}),
                 side(row, kGridTop, kGridBottom)};
    }
    return place;
}

void move_cursor_to(CursorSet& cursors, CursorId id, double at, const StateRecord& state) {
    if (is_time_cursor(id)) {
        const TimeAxis axis = time_axis(state);
        if (!axis.known) return;
        const double x = std::clamp(at, double{kGridLeft}, double{kGridRight});
        cursors.time(id) = time_of_column(axis, std::round(column_of_x(x)));
    } else {
        const VoltAxis axis = volt_axis(state, cursors.channel);
        if (!axis.known) return;
        const double row = std::clamp(at, double{kGridTop}, double{kGridBottom});
        // Levels snap as well, to a whole vertical value.
        cursors.level(id) = volts_of_value(axis, std::round(value_of_row(row)));
    }
}

void nudge_cursor(CursorSet& cursors, CursorId id, int steps, const StateRecord& state) {
    if (is_time_cursor(id)) {
        const TimeAxis axis = time_axis(state);
        if (!axis.known) return;
        // Later is a lower column on a triggered screen and a lower one in roll too (column 0
        // is the newest sample).
        const double column = std::round(column_of_time(axis, cursors.time(id))) - steps;
        cursors.time(id) = time_of_column(axis, column);
    } else {
        const VoltAxis axis = volt_axis(state, cursors.channel);
        if (!axis.known) return;
        // Values fall as volts rise: three steps from 80.3 give 80 - 3 = 77, a higher level.
        const double value = std::round(value_of_volts(axis, cursors.level(id))) - steps;
        cursors.level(id) = volts_of_value(axis, value);
    }
}

}  // namespace glintdeck
