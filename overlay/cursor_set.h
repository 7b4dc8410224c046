#pragma once
// The two time cursors and the two voltage cursors of the large screen, kept in seconds and
// volts so that they stay on the same instant and level when the volts/div, the position or
// the timebase change, as a scope's cursors do. The screen position of each is worked out
// from the settings in force; a cursor outside the grid is shown on its edge.

#include <cstdint>

#include "link/state_record.h"
#include "overlay/screen_axes.h"

namespace glintdeck {

enum class CursorId : uint8_t { t1, t2, v1, v2 };
inline constexpr int kCursorCount = 4;

constexpr bool is_time_cursor(CursorId id) {
    return id == CursorId::t1 || id == CursorId::t2;
}

struct CursorSet {
    double time_s[2] = {0, 0};  // t1, t2
    double volts[2] = {0, 0};   // v1, v2, on `channel`
    bool shown[kCursorCount] = {};
    int channel = 1;      // 1 or 2: the channel the voltage cursors measure
    bool placed = false;  // false until positions were given (place_default_cursors)

    double& time(CursorId id) { return time_s[id == CursorId::t1 ? 0 : 1]; }
    double& level(CursorId id) { return volts[id == CursorId::v1 ? 0 : 1]; }
    double time(CursorId id) const { return time_s[id == CursorId::t1 ? 0 : 1]; }
    double level(CursorId id) const { return volts[id == CursorId::v1 ? 0 : 1]; }
    bool is_shown(CursorId id) const { return shown[static_cast<int>(id)]; }
    void show(CursorId id, bool on) { shown[static_cast<int>(id)] = on; }

    bool operator==(const CursorSet&) const = default;
};

// t1 and t2 two divisions either side of the centre, v1 and v2 two divisions above and
// below the channel's zero line, as far as the settings are known.
void place_default_cursors(CursorSet& cursors, const StateRecord& state);

// Where a cursor lies on the screen: an instrument x (time cursors) or row (voltage
// cursors), clamped to the grid, and on which side it left the grid, if it did.
enum class OffGrid : int8_t { before = -1, inside = 0, after = 1 };
struct CursorPlace {
    bool known = false;             // false while the axis is unknown
    double at = 0;                  // x or row, continuous
    OffGrid off = OffGrid::inside;  // before: left of / above the grid
};
CursorPlace cursor_place(const CursorSet& cursors, CursorId id, const StateRecord& state);

// Moves a cursor to screen position `at` (an x for time cursors, a row for voltage
// cursors); time cursors snap to the nearest sample column. Positions outside the grid are
// taken to its edge.
void move_cursor_to(CursorSet& cursors, CursorId id, double at, const StateRecord& state);

// Moves a cursor by `steps` sample columns (time, positive later) or 25ths of a division
// (voltage, positive higher), from its snapped place.
void nudge_cursor(CursorSet& cursors, CursorId id, int steps, const StateRecord& state);

// The time of the sample column nearest to `t`.
double snap_to_column(const TimeAxis& axis, double t);

}  // namespace glintdeck
