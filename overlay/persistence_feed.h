#pragma once
// Brings the history's pictures to the persistence: every kept frame after the last one it
// took, redrawn exactly in a player of its own, and a clearing whenever the settings that
// place a trace on the screen change between two frames, as a scope clears its persistence.
// Owned by one thread (the window's); allocates at construction only.

#include <cstdint>
#include <memory>

#include "history/history_player.h"
#include "history/screen_history.h"
#include "overlay/persistence.h"

namespace glintdeck {

// The settings that decide where a sample is drawn: timebase, horizontal position, each
// channel's on/off, volts/div, probe and position, the display mode and the math trace.
bool same_trace_placement(const StateRecord& a, const StateRecord& b);

class PersistenceFeed {
  public:
    PersistenceFeed();
    ~PersistenceFeed();
    PersistenceFeed(const PersistenceFeed&) = delete;
    PersistenceFeed& operator=(const PersistenceFeed&) = delete;

    // Takes the frames kept since the last call into `persistence`. On the first call and
    // after restart(), it starts with the last persistence.frames() frames the history still
    // holds (the newest alone for infinite persistence), so turning persistence on shows
    // the past at once; a clearing on demand (Persistence::clear) starts from the next frame.
    // At most kMostFramesPerCall frames a call. Returns the frames taken.
    int catch_up(ScreenHistory& history, Persistence& persistence);
    // The next catch_up fills the persistence afresh from the history (after a change of mode).
    void restart() { next_ = kNone; }

    static constexpr uint64_t kMostFramesPerCall = 64;

  private:
    static constexpr uint64_t kNone = ~uint64_t{0};

    std::unique_ptr<HistoryPlayer> player_;
    std::unique_ptr<Exchange> buffer_;
    uint64_t next_ = kNone;  // the frame to take next
    StateRecord last_state_;
};

}  // namespace glintdeck
