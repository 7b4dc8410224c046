#pragma once
// The export thread of a session. It takes the frames the engine hands over (tap()), gives
// each the settings of its stored waveforms, keeps the latest for one-shot exports and
// remote queries, and passes every frame in order to the sinks (the logs). Nothing here
// runs on the engine or link threads.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <thread>
#include <vector>

#include "export/frame_queue.h"
#include "export/frame_sink.h"
#include "link/thread_annotations.h"

namespace glintdeck {

class ExportHub {
  public:
    ExportHub();
    ~ExportHub();
    ExportHub(const ExportHub&) = delete;
    ExportHub& operator=(const ExportHub&) = delete;

    // What the engine hands its frames to.
    FrameTap& tap() { return queue_; }

    void start();
    // Passes on what is queued, then ends the thread; nothing when not running.
    void stop();
    // Waits until every frame handed over so far has reached the sinks; false when the
    // thread is not running or `limit_ms` passed first.
    bool drain(int limit_ms);

    // A copy of the newest frame; false before the first.
    bool latest_frame(FrameSnapshot& out) const;

    // Sinks may come and go while the thread runs (the window's log toggle); after
    // remove_sink returns, the sink is no longer called.
    void add_sink(FrameSink* sink);
    void remove_sink(FrameSink* sink);

    uint64_t frames_dropped() const { return queue_.frames_dropped(); }

    // For tests: one frame through the hub on the calling thread, as the thread does it.
    void process_one(FrameSnapshot& frame);

  private:
    void run();
    void track_stored_settings(FrameSnapshot& frame);

    FrameQueue queue_;
    std::atomic<bool> running_{false};  // release by start/stop, acquire by the thread
    std::thread thread_;

    // Export thread only.
    std::unique_ptr<FrameSnapshot> work_;
    std::unique_ptr<FrameSnapshot> last_stored_;  // stored records of the previous frame
    bool seen_any_ = false;

    mutable Mutex latest_lock_;
    std::unique_ptr<FrameSnapshot> latest_ PT_GUARDED_BY(latest_lock_);
    bool have_latest_ GUARDED_BY(latest_lock_) = false;

    Mutex sinks_lock_;  // held while the sinks run, so that removal waits for them
    std::vector<FrameSink*> sinks_ GUARDED_BY(sinks_lock_);

    Mutex progress_lock_;
    std::condition_variable_any progressed_;             // waits on progress_lock_
    uint64_t processed_ GUARDED_BY(progress_lock_) = 0;  // frame number last passed on
};

}  // namespace glintdeck
