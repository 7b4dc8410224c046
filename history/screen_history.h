#pragma once
// The live session's past, ready to be redrawn: the ring of the last exchanges (appended
// by the link thread through the exchange tap), keyframes taken every kKeyframeInterval
// exchanges by a follower that replays the ring on a thread of its own, and a player that
// redraws any kept moment from the nearest keyframe before it. All memory is reserved at
// construction.
//
// Frame k is the screen once exchange k has been drawn. Frames from the oldest keyframe
// still inside the ring to the newest exchange can be redrawn.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "display/compositor.h"
#include "export/frame_snapshot.h"
#include "history/engine_keyframe.h"
#include "history/exchange_ring.h"
#include "history/history_budget.h"
#include "history/history_player.h"
#include "history/untouched_array.h"
#include "link/clock.h"
#include "link/exchange_tap.h"
#include "link/outcome.h"
#include "link/thread_annotations.h"

namespace glintdeck {

struct FrameSpan {
    uint64_t first = 0;
    uint64_t end = 0;  // one past the last frame; first == end: nothing to redraw
    bool empty() const { return first >= end; }
    uint64_t last() const { return end - 1; }
};

class ScreenHistory final : public ExchangeTap {
  public:
    explicit ScreenHistory(const HistoryBudget& budget);
    ~ScreenHistory() override;
    ScreenHistory(const ScreenHistory&) = delete;
    ScreenHistory& operator=(const ScreenHistory&) = delete;

    // Link thread: copies the frame into the ring.
    void take_exchange(const uint8_t* frame, int length, int32_t link_mode,
                       uint32_t tick_ms) override;

    // Replays what the ring gained since the last call in the follower, taking keyframes on
    // the way. The follower thread calls it; tests call it directly.
    void catch_up();
    // The follower thread until stop(): on a real clock it catches up each time the ring
    // has gained kFollowBatch exchanges, otherwise every 100 ms of `clock`.
    void start(Clock& clock);
    void stop();

    FrameSpan frames() const;
    // Redraws frame `frame` into the player's layers (redraw_layers()); false when it is
    // not kept. One caller thread at a time, which alone reads redraw_layers().
    bool redraw(uint64_t frame);
    LayerStore& redraw_layers() { return redraw_layers_; }
    // The same redraw in a player and exchange buffer of the caller's, which the caller's
    // thread alone uses: a reader that walks frame after frame (the large screen's
    // persistence) leaves the history window's redraw alone.
    bool redraw_in(HistoryPlayer& player, Exchange& buffer, uint64_t frame) {
        return redraw_with(player, buffer, frame);
    }
    // The data of the frame redraw() drew last, numbered and timed as frame `frame`, for the
    // export module (stored slots carry the settings of the moment).
    void redrawn_frame_data(uint64_t frame, FrameSnapshot& out);
    // For a thread other than the history window's (the watch's catches): redraws frame
    // `frame` with a player of its own, made on first use, and paints its picture into
    // `picture` (when its pixels are not null) and copies its state record into `state`
    // (when not null). The history window's redraw is not disturbed. False when the frame
    // is not kept.
    bool redraw_aside(uint64_t frame, RgbSurface picture, StateRecord* state);
    // The same with a player and scratch exchange of the caller's own, for a viewer of the
    // past on the history window's thread (the web page) that must not move the moment
    // redraw_layers() shows, and needs the whole frame. One caller thread per player.
    bool redraw_into(HistoryPlayer& player, Exchange& buffer, uint64_t frame);
    void player_frame_data(HistoryPlayer& player, uint64_t frame, FrameSnapshot& out);
    // The start-up screen, before the session's first exchange, into redraw_layers().
    void redraw_start_up();
    // The frame shown at `tick_ms` of the link clock: the last one drawn by then; false
    // when the moment lies outside the kept frames.
    bool frame_at_tick(uint32_t tick_ms, uint64_t& frame) const;

    // Wall-clock time of the link clock's `tick_ms`, in microseconds since the epoch. Set
    // before the link starts; by default the construction time.
    void set_time_origin(int64_t wall_us, uint32_t tick_ms);
    int64_t frame_time_us(uint64_t frame) const;
    uint32_t origin_tick() const { return origin_tick_.load(std::memory_order_relaxed); }
    bool frame_tick(uint64_t frame, uint32_t& tick) const { return ring_.tick_of(frame, tick); }

    // Frames [first, last] as a capture file that --replay opens. Its first frame is
    // handled as the link handled it: a data frame of a synchronised link is written as a
    // synchronising one. A failure's reason is one line naming the file.
    Outcome write_capture(uint64_t first, uint64_t last, const std::string& path) const;

    const ExchangeRing& ring() const { return ring_; }
    const HistoryBudget& budget() const { return budget_; }
    uint64_t memory_bytes() const { return budget_.bytes; }
    // Exchanges the follower has replayed (keyframes are up to date to there).
    uint64_t followed() const { return followed_.load(std::memory_order_acquire); }

  private:
    void follow(Clock& clock);
    const EngineKeyframe* nearest_keyframe(uint64_t frame, uint64_t ring_first) const
        REQUIRES(keyframe_lock_);
    bool redraw_with(HistoryPlayer& player, Exchange& buffer, uint64_t frame);

    const HistoryBudget budget_;
    ExchangeRing ring_;
    // Keyframe slots in a circle, filled in exchange order. The follower holds the lock
    // while it writes one, a redraw while it copies one.
    mutable Mutex keyframe_lock_;
    UntouchedArray<EngineKeyframe> keyframes_ GUARDED_BY(keyframe_lock_);
    uint64_t keyframes_taken_ GUARDED_BY(keyframe_lock_) = 0;

    // Follower thread only (the caller of catch_up).
    std::unique_ptr<HistoryPlayer> follower_;
    std::unique_ptr<Exchange> follow_buffer_;
    std::atomic<uint64_t> followed_{0};  // release by the follower, acquire by readers

    // The redrawing thread only.
    Mutex redraw_lock_;  // one redraw at a time
    std::unique_ptr<HistoryPlayer> redraw_player_ PT_GUARDED_BY(redraw_lock_);
    std::unique_ptr<Exchange> redraw_buffer_ PT_GUARDED_BY(redraw_lock_);
    // The player's layers, which their own screen lock guards: readers need not wait for
    // a redraw.
    LayerStore& redraw_layers_;

    // redraw_aside's thread only, one at a time.
    Mutex aside_lock_;
    std::unique_ptr<HistoryPlayer> aside_player_ GUARDED_BY(aside_lock_);  // made at first use
    std::unique_ptr<Exchange> aside_buffer_ GUARDED_BY(aside_lock_);

    std::atomic<int64_t> origin_wall_us_{0};
    std::atomic<uint32_t> origin_tick_{0};

    std::atomic<bool> running_{false};  // set by start, cleared by stop (release/acquire)
    // Batches of exchanges appended (link thread, release, notify_all), and stop()'s wake.
    std::atomic<uint32_t> batches_{0};
    std::thread thread_;
};

}  // namespace glintdeck
