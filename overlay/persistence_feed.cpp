/*
 * Replays frames from the history into the persistence, with next_ remembering where to go on.
 * Each call first settles the starting frame, then redraws frame by frame in the private player
 * and hands over its layers. Between frames it compares the trace settings and clears the
 * persistence when they differ.
 */
#include "overlay/persistence_feed.h"

#include <algorithm>
#include <cstring>

namespace glintdeck {

// Settings not compared here may change between frames without causing a clearing.
bool same_trace_placement(const StateRecord& a, const StateRecord& b) {
    return a.timebase == b.timebase && a.hpos_positive == b.hpos_positive &&
           a.hpos_coarse == b.hpos_coarse && a.hpos_fine == b.hpos_fine &&
           a.hpos_fine_positive == b.hpos_fine_positive && a.ch1_on == b.ch1_on &&
           a.ch2_on == b.ch2_on && a.ch1_vdiv_range == b.ch1_vdiv_range &&
           a.ch2_vdiv_range == b.ch2_vdiv_range && a.ch1_vdiv_value == b.ch1_vdiv_value &&
           a.ch2_vdiv_value == b.ch2_vdiv_value && a.ch1_vdiv_alt == b.ch1_vdiv_alt &&
           a.ch2_vdiv_alt == b.ch2_vdiv_alt && a.ch1_menu[3] == b.ch1_menu[3] &&
           a.ch2_menu[3] == b.ch2_menu[3] && a.ch1_position == b.ch1_position &&
           a.ch2_position == b.ch2_position && a.xy_mode == b.xy_mode &&
           a.math_mode == b.math_mode && a.display_kind == b.display_kind;
}

PersistenceFeed::PersistenceFeed()
    : player_(std::make_unique<HistoryPlayer>()), buffer_(std::make_unique<Exchange>()) {}

PersistenceFeed::~PersistenceFeed() = default;

int PersistenceFeed::catch_up(ScreenHistory& history, Persistence& persistence) {
    if (persistence.mode() == PersistenceMode::off) {
        next_ = kNone;
        return 0;
    }
    const FrameSpan span = history.frames();
    if (span.empty()) return 0;
    // The second condition means that frames still to be taken have left the history.
    const bool fresh = next_ == kNone || next_ < span.first;
    if (fresh) {
        const uint64_t back =
            persistence.mode() == PersistenceMode::infinite ? 1 : persistence.frames();
        // With frames 100 to 199 held, end is 200 and 8 wanted frames start at 192; a shorter
        // history starts at its first frame.
        next_ = span.end - std::min<uint64_t>(back, span.end - span.first);
        persistence.clear();
    }
    // Frames older than the last N would drop out again at once: a feed that fell behind
    // (the window was closed) goes on with the last N. Infinite persistence counts every
    // frame, a bounded number a call, so that a long way behind never stalls the window.
    if (persistence.mode() == PersistenceMode::frames) {
        next_ = std::max(next_, span.end - std::min<uint64_t>(persistence.frames(), span.end));
    }
    const uint64_t end = std::min(span.end, next_ + kMostFramesPerCall);
    int taken = 0;
    for (; next_ < end; ++next_) {
        // A frame that cannot be redrawn is passed over for good, since next_ moves on.
        if (!history.redraw_in(*player_, *buffer_, next_)) continue;
        const StateRecord& state = player_->engine_data().state;
        // An empty persistence has nothing to clear, and last_state_ may not have been set yet.
        if (persistence.taken() != 0 && !same_trace_placement(state, last_state_)) {
            persistence.clear();
        }
        last_state_ = state;
        LayerStore& layers = player_->layers();
        {
            MutexLock hold(layers.screen_lock);
            persistence.add_picture(layers.layers);
        }
        ++taken;
    }
    return taken;
}

}  // namespace glintdeck
