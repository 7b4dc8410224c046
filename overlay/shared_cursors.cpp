/*
 * Converts between the cursor set and its marker form, and keeps one shared set under a lock,
 * advancing the version only when a write alters it.
 */
#include "overlay/shared_cursors.h"

namespace glintdeck {

MarkerState markers_of(const CursorSet& c) {
    MarkerState m;
    m.x[0] = c.time_s[0];
    m.x[1] = c.time_s[1];
    m.y[0] = c.volts[0];
    m.y[1] = c.volts[1];
    // One visible cursor shows the whole pair: with t1 alone on, a round trip through with_markers
    // turns t2 on too.
    m.x_shown = c.is_shown(CursorId::t1) || c.is_shown(CursorId::t2);
    m.y_shown = c.is_shown(CursorId::v1) || c.is_shown(CursorId::v2);
    m.source = c.channel;
    return m;
}

CursorSet with_markers(CursorSet c, const MarkerState& m) {
    c.time_s[0] = m.x[0];
    c.time_s[1] = m.x[1];
    c.volts[0] = m.y[0];
    c.volts[1] = m.y[1];
    c.show(CursorId::t1, m.x_shown);
    c.show(CursorId::t2, m.x_shown);
    c.show(CursorId::v1, m.y_shown);
    c.show(CursorId::v2, m.y_shown);
    // Any source but 2, such as 0, becomes channel 1.
    c.channel = m.source == 2 ? 2 : 1;
    // Positions given from outside count as placed: the window keeps them.
    c.placed = true;
    return c;
}

CursorSet SharedCursors::get() const {
    MutexLock hold(lock_);
    return cursors_;
}

void SharedCursors::set(const CursorSet& cursors) {
    MutexLock hold(lock_);
    if (cursors == cursors_) return;
    cursors_ = cursors;
    version_.fetch_add(1, std::memory_order_release);
}

MarkerState SharedCursors::markers() const {
    return markers_of(get());
}

void SharedCursors::set_markers(const MarkerState& markers) {
    MutexLock hold(lock_);
    // Merging under the same lock as the write keeps a concurrent set() from being lost, as it
    // could be between get() and set().
    const CursorSet changed = with_markers(cursors_, markers);
    if (changed == cursors_) return;
    cursors_ = changed;
    version_.fetch_add(1, std::memory_order_release);
}

}  // namespace glintdeck
