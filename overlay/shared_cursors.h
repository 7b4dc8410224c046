#pragma once
// The cursors shared between the large screen (the window thread drags them) and the SCPI
// server (its thread reads and sets them as :MARKer), under a lock of their own. `version`
// moves with every change so the window knows when to repaint.

#include <atomic>
#include <cstdint>

#include "link/thread_annotations.h"
#include "overlay/cursor_set.h"
#include "remote/marker_state.h"

namespace glintdeck {

class SharedCursors {
  public:
    CursorSet get() const EXCLUDES(lock_);
    void set(const CursorSet& cursors) EXCLUDES(lock_);
    // Advanced (release) by every set that changed something.
    uint32_t version() const { return version_.load(std::memory_order_acquire); }

    MarkerState markers() const EXCLUDES(lock_);
    void set_markers(const MarkerState& markers) EXCLUDES(lock_);

  private:
    mutable Mutex lock_;
    CursorSet cursors_ GUARDED_BY(lock_);
    std::atomic<uint32_t> version_{0};
};

MarkerState markers_of(const CursorSet& cursors);
// `cursors` with the positions, shown pairs and channel of `markers`.
CursorSet with_markers(CursorSet cursors, const MarkerState& markers);

}  // namespace glintdeck
